#pragma once
// Shared by the tests of the window's runs over many devices: simulated devices of the kind that
// takes transfers on loopback, the same devices as the window's list, and the simulator's
// events for one TCP step.
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "discovery/model/device_table.h"
#include "gui/qt/fleet_device_table.h"
#include "gui/qt/fleet_dlg.h"
#include "platform/worker_thread.h"
#include "tests/gui/qt/commands_test_support.h"
#include "tests/gui/ui_test_devices.h"

// Device n at 127.0.0.(n + 1) with this version, of the kind that takes transfers unless `kind`
// says otherwise.
inline SimDevice FleetDevice(int n, const std::string& version, uint8_t kind = kTransferKind) {
    const std::string ip = "127.0.0." + std::to_string(n + 1);
    SimDevice device = LoopbackDevice(n, ip.c_str(), kind);
    device.version = version;
    return device;
}

// The window's list of the same devices, as a scan would have filled it.
inline void FillList(const std::vector<SimDevice>& devices, CDeviceTable& table) {
    for (const SimDevice& sim : devices) {
        TestDevice device;
        device.ip = Ip(127, 0, 0, int(sim.ip & 0xFF));
        std::copy(sim.mac, sim.mac + 6, device.mac.begin());
        device.version = sim.version;
        table.AddDevice(device.Make());
    }
}

// The simulator's events of one kind ("tcp-firmware "), in the order they came.
inline std::vector<std::string> EventsOf(CommandsSimulator& sim, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : sim.Events()) {
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
}

inline std::vector<std::string> RowTexts(const CFleetDlg& dialog) {
    std::vector<std::string> texts;
    for (int row = 0; row < dialog.Table()->rowCount(); ++row)
        texts.push_back(dialog.Table()->item(row, CFleetDeviceTable::kState)->text().toStdString());
    return texts;
}

inline std::vector<bool> Ticks(const CFleetDlg& dialog) {
    std::vector<bool> ticks;
    for (int row = 0; row < dialog.Table()->rowCount(); ++row)
        ticks.push_back(dialog.Table()->IsChecked(row));
    return ticks;
}

inline std::string WriteImage(const QTemporaryDir& dir, const std::string& name, size_t size) {
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream out(path, std::ios::binary);
    for (size_t i = 0; i < size; ++i) out.put(static_cast<char>(i * 7 + 3));
    return path;
}
