/*
 * Maps a device's status number to its log text and its effect on the upload by a linear search of
 * a constant table. The result refers to static storage, so it stays valid for the whole run and
 * needs no release.
 */
#include "transfer/firmware_status_table.h"

namespace {

using Outcome = CFirmwareStatusTable::Outcome;
using WaitEffect = CFirmwareStatusTable::WaitEffect;

// Each text must keep the 14-character prefix "Status reply: ", because the upload cuts off that
// many characters to build its failure reason.
constexpr CFirmwareStatusTable::Entry kEntries[] = {
    {0, "Status reply: Or!", Outcome::KeepWaiting, WaitEffect::Unchanged},
    {2, "Status reply: Ready!", Outcome::KeepWaiting, WaitEffect::Unchanged},
    {3, "Status reply: Out of Memory!", Outcome::Failure, WaitEffect::Unchanged},
    {4, "Status reply: internal error!", Outcome::Failure, WaitEffect::Unchanged},
    {5, "Status reply: invalid device Id!", Outcome::Failure, WaitEffect::Unchanged},
    {6, "Status reply: invalid checksum!", Outcome::Failure, WaitEffect::Unchanged},
    {7, "Status reply: invalid size of firmware!", Outcome::Failure, WaitEffect::Unchanged},
    {8, "Status reply: Flashing started!", Outcome::KeepWaiting, WaitEffect::Triple},
    {9, "Status reply: Flashing ready!", Outcome::Success, WaitEffect::Unchanged},
};

// Its number is never compared: it stands for every number the table does not hold.
constexpr CFirmwareStatusTable::Entry kUnknown = {-1, "Status reply: Unknown!",
                                                  Outcome::KeepWaiting, WaitEffect::Unchanged};

}  // namespace

// A number without an entry, such as 1, yields kUnknown, whose outcome is KeepWaiting, so an
// unexpected status does not end the upload.
const CFirmwareStatusTable::Entry& CFirmwareStatusTable::Find(int32_t status) {
    for (const Entry& entry : kEntries) {
        if (entry.number == status) return entry;
    }
    return kUnknown;
}
