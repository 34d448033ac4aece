/*
 * Sends byte reports through ShowBytes, which remembers the counts and lets SetValue write value
 * and text. A waiting report overwrites the view but not the remembered counts, so a finishing
 * report can bring them back.
 */
#include "gui/shared/transfer_progress_state.h"

#include <algorithm>
#include <limits>

const CTransferProgressState::View& CTransferProgressState::Apply(
    const CBridgedLineSink::Progress& progress) {
    if (progress.finished) {
        // The total is -1 until a byte report arrives; raised to 0 it shows as an empty, complete
        // transfer.
        if (m_view.busy) ShowBytes(m_nDone, std::max<int64_t>(m_nTotal, 0));
        if (progress.done != 0) SetValue(m_view.maximum);
        return m_view;
    }
    if (progress.waiting) {
        m_view.busy = true;
        m_view.maximum = 0;
        m_view.value = 0;
        m_view.text = "Waiting for status...";
        return m_view;
    }
    ShowBytes(progress.done, progress.total);
    return m_view;
}

void CTransferProgressState::ShowBytes(int64_t done, int64_t total) {
    m_nDone = done;
    m_nTotal = total;
    // Transfers carry signed 32-bit lengths; an empty one shows as complete.
    constexpr int64_t kMax = std::numeric_limits<int>::max();
    const int whole = static_cast<int>(std::clamp<int64_t>(total, 0, kMax));
    const int part = static_cast<int>(std::clamp<int64_t>(done, 0, whole));
    m_view.busy = false;
    // At least 1, so SetValue never divides by zero; an empty transfer reads "0 of 0 bytes
    // (100%)".
    m_view.maximum = std::max(whole, 1);
    m_bytesText = std::to_string(part) + " of " + std::to_string(whole) + " bytes";
    SetValue(whole == 0 ? 1 : part);
}

void CTransferProgressState::SetValue(int value) {
    m_view.value = value;
    if (m_view.busy) return;
    // Widened before multiplying, because a value near 2147483647 times 100 overflows an int.
    const int percent = static_cast<int>(static_cast<int64_t>(value) * 100 / m_view.maximum);
    m_view.text = m_bytesText + " (" + std::to_string(percent) + "%)";
}
