/*
 * Builds the product id lists once, from macros, and hands out one shared read-only instance. The
 * two scan methods return fresh copies that join a supported list with its "other" list, supported
 * ids first.
 */
#include "ZorDCFWUpdater/ZorDCFWProductLists.h"

#include "ZorCamSCSIDriver/ZorCameraIds.h"

std::vector<std::uint32_t> ZorDCFWProductLists::helperScan() const {
    std::vector<std::uint32_t> all = supportedHelper;
    all.insert(all.end(), otherHelper.begin(), otherHelper.end());
    return all;
}

std::vector<std::uint32_t> ZorDCFWProductLists::ptpScan() const {
    std::vector<std::uint32_t> all = supportedPTP;
    all.insert(all.end(), otherPTP.begin(), otherPTP.end());
    return all;
}

const ZorDCFWProductLists& ZorDCFWProductLists::build() {
    static const ZorDCFWProductLists lists = [] {
        ZorDCFWProductLists l;
        l.supportedHelper = {ZORDC_UPDATER_SUPPORTED_PRODUCT_IDS};
        l.supportedHelper.push_back(zorcam::kUpdaterProductId);
        l.otherHelper = {ZORDC_UPDATER_OTHER_PRODUCT_IDS};
        l.supportedPTP = {ZORDC_UPDATER_PTP_PRODUCT_IDS};
        l.otherPTP = {ZORDC_UPDATER_OTHER_PTP_PRODUCT_IDS};
        l.modeSwitch = {ZORDC_UPDATER_MODE_SWITCH_PRODUCT_IDS};
        // Runs after supportedPTP is filled, so each supported PTP id is in modeSwitch too; placed
        // earlier it would append nothing.
        l.modeSwitch.insert(l.modeSwitch.end(), l.supportedPTP.begin(), l.supportedPTP.end());
        return l;
    }();
    return lists;
}
