#pragma once
// The five lists of USB product identifiers the camera detection works with, from the updater's
// own build settings (development placeholders unless a release sets them), apart from the
// driver's list of the models it serves.
//
//   supported helper list   the models the updater updates as the helper sees them: 10 ids the
//                           driver serves, then the updater-mode id (11)
//   other helper list       other models of the maker as the helper sees them
//   supported PTP list      the updated models as they show up in PTP mode
//   other PTP list          other models of the maker in PTP mode
//   mode-switch list        models to switch to the updater's USB mode before reading: some
//                           members of the supported helper list and every supported PTP id
//
// The updater-mode id is in the supported helper list and never in the mode-switch list, so a
// switched camera is found again and not switched twice.

#include <cstdint>
#include <vector>

struct ZorDCFWProductLists {
    std::vector<std::uint32_t> supportedHelper;
    std::vector<std::uint32_t> otherHelper;
    std::vector<std::uint32_t> supportedPTP;
    std::vector<std::uint32_t> otherPTP;
    std::vector<std::uint32_t> modeSwitch;

    // The helper scan list (supported then other helper ids) and the PTP scan list likewise.
    std::vector<std::uint32_t> helperScan() const;
    std::vector<std::uint32_t> ptpScan() const;

    static const ZorDCFWProductLists& build();
};
