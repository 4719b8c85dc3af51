/*
 * Runs the wizard step that lists the connected devices with the firmware the server offers for
 * them. Before the page opens, the devices are detected, then the server is asked, and the answer
 * is combined with the devices into an update list. That list decides the page type, which in turn
 * sets the icon, message and buttons. Devices, server answer, list and selection live in the
 * wizard, not here, so a later visit can reuse the first two without detecting or asking again.
 * The actions store the selected entry in the wizard before they switch to another page.
 */
#include "ZorDCFWUpdater/ZorDCFWUpPageSelectProgram.h"

#include "XKNet/CXMLDictionaryConvertor.h"
#include "ZorDCFWUpdater/ZorDCFWAlert.h"
#include "ZorDCFWUpdater/ZorDCFWDeviceDetection.h"
#include "ZorDCFWUpdater/ZorDCFWFirmwareDemand.h"
#include "ZorDCFWUpdater/ZorDCFWMainWindowController.h"
#include "ZorDCFWUpdater/ZorDCFWStepDialog.h"
#include "controls/XKButton.h"
#include "controls/XKButtonCell.h"
#include "core/Format.h"
#include "core/ReleasePool.h"
#include "core/RunLoop.h"
#include "dev/Workspace.h"
#include "localize/XKLocalize.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "WizardText.h"

using zordcfw::localized;

bool ZorDCFWUpPageSelectProgram::init() {
    if (!ZorDCFWUpPage::init() || !loadPageDescription(kNibFileName)) return false;
    follow();
    return true;
}

void ZorDCFWUpPageSelectProgram::awakeFromNib() {
    // The array must be filled before showPageType runs below, because that removes exactly these
    // buttons from the page before it lays out the ones it needs. Buttons absent from the page
    // description are not entered.
    buttonsArray_.clear();
    for (const std::shared_ptr<ui::Button>& b :
         {closeButton_, addLanguageButton_, std::static_pointer_cast<ui::Button>(updateButton_)})
        if (b) buttonsArray_.push_back(b);
    if (auto l = XKLocalize::getLocalizeObject()) l->localizeObjectsRelativeTo(pageView_);
    showPageType(ZorDCFWPageType::FirmwareAndLanguage);
    if (updateButton_) {
        updateButton_->setIsDefaultButton(true);
        if (auto cell = std::dynamic_pointer_cast<XKButtonCell>(updateButton_->cell())) cell->notifyControlIsCreated();
    }
    if (addLanguageButton_) addLanguageButton_->setToolTip(localized("IDFS_ADD_LANGUAGE_TO_CAMERA"));
}

void ZorDCFWUpPageSelectProgram::handleSkinChanged(const core::Notification& n) {
    cautionImage_ = skinImage(n, "ZOR_IDC_DLG_CAUTION_ICON");
    infoImage_ = skinImage(n, "ZOR_IDC_DLG_INFO_ICON");
    setTextColor(skinColor(n, kTextColorID));
    // The icon is chosen from the two images just replaced, so the current type is shown again to
    // bring the new one on screen.
    showPageType(pageType_);
}

// The order matters: the version request and the update list are both built from the devices that
// the first check stores. If either check fails the wizard's state is cleared and the page does
// not open.
bool ZorDCFWUpPageSelectProgram::pageWillOpen() {
    if (pageWillOpenCheckDevice() && pageWillOpenCheckVersion()) return true;
    if (auto w = wizard()) w->clear();
    return false;
}

void ZorDCFWUpPageSelectProgram::pageDidOpen() {
    // The type has been settled by pageWillOpen by now. A page that offers languages, with or
    // without new firmware, gets the longer title.
    const bool language = pageType_ == ZorDCFWPageType::FirmwareAndLanguage || pageType_ == ZorDCFWPageType::Language;
    if (ui::Window* w = pageView_->window())
        w->setTitle(localized(language ? "IDFS_UPDATE_CAMERA_AND_ADD_LANGUAGE" : "IDFS_UPDATE_CAMERA"));
    pickFirstResponder();
}

void ZorDCFWUpPageSelectProgram::pageDidClose() {
    if (updateButton_) updateButton_->stopAnimation(shared_from_this());
}

void ZorDCFWUpPageSelectProgram::pickFirstResponder() {
    // The table can take the focus only inside a window. showPageType may run before the page is
    // in one, which is why pageDidOpen asks again.
    if (tableView_ && tableView_->window()) tableView_->window()->makeFirstResponder(tableView_);
}

// --- detection -----------------------------------------------------------------------------------

bool ZorDCFWUpPageSelectProgram::pageWillOpenCheckDevice() {
    auto w = wizard();
    if (!w) return false;
    // Both handlers are taken on every visit, before the devices are looked at.
    ZorDCFWDeviceDetection::Handlers handlers;
    handlers.helper = w->deviceComHandlerWithType(kZorDCComHandlerQiv);
    handlers.stillImage = w->deviceComHandlerWithType(kZorDCComHandlerPTP);
    // Devices found on an earlier visit are kept, and detection does not run again.
    if (!w->deviceInfoArray().empty()) return true;
    // The callback holds the wizard weakly, so that it does not extend its life; once the wizard
    // is gone it yields no handler.
    std::weak_ptr<ZorDCFWMainWindowController> weak = w;
    handlers.helperAfterSwitch = [weak]() -> std::shared_ptr<ZorDCComHandler> {
        auto wizard = weak.lock();
        return wizard ? wizard->deviceComHandlerWithType(kZorDCComHandlerQiv) : nullptr;
    };
    auto records = ZorDCFWDeviceDetection(std::move(handlers), ZorDCFWProductLists::build()).run();
    // No result means detection failed or was given up, and the page is refused. An existing but
    // empty result is accepted and stored, and since the array is then still empty the next visit
    // detects again.
    if (!records) return false;
    w->setDeviceInfoArray(std::move(*records));
    return true;
}

// --- firmware request ----------------------------------------------------------------------------

std::string ZorDCFWUpPageSelectProgram::languageVersionStringForServer(std::int32_t value) {
    return ZorDCFWFirmwareDemand::languageVersionStringForServer(value);
}

core::Value ZorDCFWUpPageSelectProgram::versionRequestDictionary() {
    using W = ZorDCFWMainWindowController;
    ZorDCFWFirmwareDemand::Record record;
    record.revision = W::xmlRevision();
    record.mac_address = W::MACAddress();
    record.application = W::applicationName();
    record.version = W::applicationVersion();
    record.language = W::languageNameWithCode(W::currentLanguage());
    record.type = W::applicationTypeString();
    record.os = W::operationSystemString();
    record.country_code = W::countryCodeString();
    auto w = wizard();
    // Without a wizard the request is built with an empty device list.
    return ZorDCFWFirmwareDemand::requestDictionary(w ? w->deviceInfoArray() : ZorDCDeviceList{}, std::move(record));
}

// Asks the addresses in turn while a modal dialog is shown, and returns a null value if there is
// no connection or the exchange was cancelled before it started. The caller reads the reason from
// the exchange, which therefore has to be its own object and outlive this call.
core::Value ZorDCFWUpPageSelectProgram::sendRequestWithURLStringArray(const std::vector<std::string>& addresses,
                                                                      const core::Value& request,
                                                                      XKNetXMLRequest& exchange) {
    ZorDCFWStepDialog dialog;
    dialog.show(localized("IDFS_APPLICATION_NAME_RIDI_TOOL"), localized("IDFS_MSG_CONECTTING_TO_SERVER"));
    // A session that no longer continues (the window's close, the application's end) cancels the
    // exchange where it stands: no further attempt is made.
    const XKNet::Invocation pump = [&dialog, &exchange] {
        if (dialog.pump() != ui::kRunContinuesResponse) exchange.cancelExchange();
    };
    // Pumped once before the connection check and again after it, so that a close during either is
    // noticed before the request goes out.
    pump();
    core::Value answer;
    auto w = wizard();
    if (w && w->isNetworkConnectedWithModalSession(dialog.session())) {
        pump();
        if (!exchange.isCancelDownload())
            answer = exchange.SendRequestSyncURLArrayRequestDictionaryWithProgressInvocation(addresses, request, false,
                                                                                             pump);
    }
    // Reached on every outcome, so that the caller's alerts do not appear on top of a running
    // progress dialog.
    dialog.close();
    return answer;
}

// Gets the server's answer, unless the wizard already holds one, and has it turned into the list.
// The loop is left by an answer worth reading, by a cancellation, by a missing exchange or by the
// user declining another attempt; all but the first refuse the page.
bool ZorDCFWUpPageSelectProgram::pageWillOpenCheckVersion() {
    auto w = wizard();
    if (!w) return false;
    // Answer and exchange are declared outside the loop because both are read after it: the error
    // code from one, the body tree from the other. They also have to survive the pool of the last
    // pass.
    core::Value answer;
    std::shared_ptr<XKNetXMLRequest> exchange;
    if (!w->serverResponseDictionary()) {
        for (;;) {
            core::ReleasePool pool;
            // Each attempt has a new exchange, so a failure recorded by the previous one cannot
            // affect it.
            exchange = XKNetXMLRequest::create();
            if (!exchange) return false;
            // The request is built anew for each attempt, from the devices the wizard holds.
            answer = sendRequestWithURLStringArray(w->serverURLStringArray(), versionRequestDictionary(), *exchange);
            // An answer that is neither an error nor the firmware answer came from something else
            // on the way (a captive portal, a proxy's page): it is no answer.
            if (!answer.isNull() && (CXMLDictionaryConvertor::isErrorResponse(answer) ||
                                     ZorDCFWServerAnswer::isFirmwareAnswer(exchange->responseBodyCFXMLTreeRef().get())))
                break;
            // Cancelled, it asks nothing.
            if (exchange->isCancelDownload()) return false;
            // A folder that is full or cannot be written is this computer's trouble, not the
            // network's: the user is sent to the disk, not to the cable.
            const bool local = exchange->isLocalFailure();
            // The failed exchange is released before the alert waits for the user; the kind of
            // failure was read from it just above.
            exchange.reset();
            if (!(local ? ZorDCFWAlert::retry<kStep>(kTemporaryFilesAlert)
                        : ZorDCFWAlert::retry<kStep>(kNoNetworkAlert)))
                return false;
        }
        if (CXMLDictionaryConvertor::isErrorResponse(answer)) {
            // A cancelled exchange ends quietly even if an error answer came in; the user needs no
            // alert for it.
            if (exchange->isCancelDownload()) return false;
            const core::Value code = CXMLDictionaryConvertor::errorCode(answer);
            // An answer without a textual code still brings up the alert, with an empty text in
            // its place.
            const std::string text = code.string() ? *code.string() : std::string();
            ZorDCFWAlert::message<kStep>(kServerErrorAlert, {core::Value(text)});
            return false;
        }
    }
    // With a stored answer the exchange is null here, which tells the reader to keep what the
    // wizard has.
    return parseResponseDictionary(answer, exchange.get());
}

// --- answer reading ------------------------------------------------------------------------------

core::Value ZorDCFWUpPageSelectProgram::parseFirmwareResult(const net::XmlDocument* tree) {
    return ZorDCFWServerAnswer::parseFirmwareResult(tree);
}

// Works from the body tree of the exchange, not from the dictionary passed in. With no exchange
// the stored answer is used unchanged. From there the steps depend on each other: list, then the
// two checks on it, then page type and table.
bool ZorDCFWUpPageSelectProgram::parseResponseDictionary(const core::Value&, XKNetXMLRequest* exchange) {
    auto w = wizard();
    if (!w) return true;
    if (exchange) {
        auto tree = exchange->responseBodyCFXMLTreeRef();
        // From now on the wizard has an answer, so pageWillOpenCheckVersion makes no request as
        // long as it stays there.
        w->setServerResponseDictionary(std::make_shared<const core::Value>(parseFirmwareResult(tree.get())));
    }
    // Must precede both checks, which read the list that this call stores.
    updateFirmwareUpdateInfo();
    // Both are asked, whatever the first answers.
    const bool newer = checkNewVersionOnServer();
    const bool language = checkCanChangeLanguage();
    showPageType(ZorDCFWServerAnswer::pageType(newer, language));
    if (tableView_) tableView_->reloadData();
    return true;
}

void ZorDCFWUpPageSelectProgram::updateFirmwareUpdateInfo() {
    auto w = wizard();
    if (!w) return;
    // Stands in for a missing answer, so that the list is still built from the devices.
    const core::Value none;
    w->setFirmwareUpdateInfoArray(ZorDCFWServerAnswer::updateList(
        w->deviceInfoArray(), w->serverResponseDictionary() ? *w->serverResponseDictionary() : none));
}

bool ZorDCFWUpPageSelectProgram::checkNewVersionOnServer() {
    return ZorDCFWServerAnswer::newVersionOnServer(updateList());
}

bool ZorDCFWUpPageSelectProgram::checkCanChangeLanguage() {
    auto w = wizard();
    return w && ZorDCFWServerAnswer::canChangeLanguage(w->firmwareUpdateInfoArray(), w->deviceInfoArray());
}

// --- page types ----------------------------------------------------------------------------------

void ZorDCFWUpPageSelectProgram::showPageType(std::int32_t type) {
    // Numbers outside 0 to 3 are ignored and the page keeps its present type.
    if (type >= 0 && type <= 3) showPageType(ZorDCFWPageType(type));
}

// Brings the whole page in line with the type. Everything but the button row depends on one
// question, whether new firmware is among the offers: caution or info icon, message, animated
// update button, and visibility of the list title and detail button. It can be repeated with the
// same type, as a skin change does.
void ZorDCFWUpPageSelectProgram::showPageType(ZorDCFWPageType type) {
    pageType_ = type;
    const bool firmware = type == ZorDCFWPageType::FirmwareAndLanguage || type == ZorDCFWPageType::Firmware;
    if (iconImageView_) iconImageView_->setImage(firmware ? cautionImage_ : infoImage_);
    if (messageField_)
        messageField_->setStringValue(firmware ? localized("IDFS_MSG_NEW_VERSION_FIRM_AVAILABLE") + "\n" +
                                                     localized("IDFS_MSG_SELECT_PROGRAM_AND_UPDATE")
                                               : localized("IDFS_MSG_NOT_NEED_TO_UPDATE"));
    const auto update = std::static_pointer_cast<ui::Button>(updateButton_);
    using T = ZorDCFWPageType;
    switch (type) {
        case T::FirmwareAndLanguage: showButtonsFromArray({closeButton_, addLanguageButton_, update}); break;
        case T::Firmware: showButtonsFromArray({closeButton_, update}); break;
        // No firmware is newer, so the text says that no update is needed, yet a language can
        // still be added.
        case T::Language: showButtonsFromArray({closeButton_, addLanguageButton_}); break;
        case T::Nothing: showButtonsFromArray({closeButton_}); break;
    }
    if (updateButton_) {
        if (firmware) updateButton_->startAnimation(shared_from_this());
        else updateButton_->stopAnimation(shared_from_this());
    }
    if (listTitleField_) listTitleField_->setHidden(!firmware);
    if (detailButton_) detailButton_->setHidden(!firmware);
    pickFirstResponder();
}

// Lays the buttons out from the right edge leftwards, so the last one in the list stands
// rightmost. If the right edge were 400, the gap 10 and the widths 100 and 80, the last button
// (80) would start at 320 and the one before it (100) at 210.
void ZorDCFWUpPageSelectProgram::showButtonsFromArray(const std::vector<std::shared_ptr<ui::Button>>& buttons) {
    // All known buttons are taken off first, because the previous type may have shown some that
    // this one lacks.
    for (const auto& b : buttonsArray_) b->removeFromSuperview();
    double x = kButtonRowRight;
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        const auto& b = *it;
        // A missing button is skipped before x moves, so it leaves no hole in the row.
        if (!b || !pageView_) continue;
        const double left = x - b->frame().width();
        b->setFrameOrigin({left, kButtonBottom});
        x = left - kButtonGap;
        pageView_->addSubview(b);
    }
}

// --- the list ------------------------------------------------------------------------------------

std::string ZorDCFWUpPageSelectProgram::versionDisplayForm(const std::string& version) {
    std::string v = version;
    if (!v.empty()) v.insert(1, ".");
    if (v.size() <= 2) v += "0";
    return v;
}

const ZorDCFWUpdateList& ZorDCFWUpPageSelectProgram::updateList() const {
    // Static, so that the reference returned without a wizard stays valid after the call.
    static const ZorDCFWUpdateList none;
    auto w = wizard();
    return w ? w->firmwareUpdateInfoArray() : none;
}

int ZorDCFWUpPageSelectProgram::numberOfRowsInTableView(ui::TableView&) { return int(updateList().size()); }

core::Value ZorDCFWUpPageSelectProgram::cellValue(const std::string& identifier, int row) const {
    const auto& entries = updateList();
    // The conversion to unsigned covers negative rows as well: -1 becomes the largest value and
    // fails the same test.
    if (unsigned(row) >= entries.size()) return {};
    const auto& entry = entries[std::size_t(row)];
    const auto& device = entry->deviceInfo();
    const ZorDCFWOffer& offer = entry->firmwareInfoDictionary();
    if (!device) return {};
    if (identifier == "device") {
        switch (device->deviceType()) {
            case ZorDCComDeviceInfo::kDeviceBody: return localized("IDFS_BODY");
            case ZorDCComDeviceInfo::kDeviceLens: return localized("IDFS_LENS");
            case ZorDCComDeviceInfo::kDeviceFlash: return localized("IDFS_FLASH");
            default: return {};
        }
    }
    if (identifier == "modelName") {
        auto name = ZorDCFWUpInfoEntry::offerText(offer, kZorDCFWResponseDictionaryModelNameKey);
        // The server's name is preferred; the device's own is the fallback when that is absent or
        // empty, and an empty string the last resort.
        if (name && !name->empty()) return *name;
        return device->modelName().value_or(std::string());
    }
    if (identifier == "currentVersion") {
        auto v = device->devicePublicVersion();
        return v ? core::Value(versionDisplayForm(*v)) : core::Value();
    }
    const bool newer = entry->newFirmwareOnServer();
    if (identifier == "newVersion") {
        if (!newer) return "---";
        auto v = ZorDCFWUpInfoEntry::offerText(offer, kZorDCFWResponseDictionaryVersionKey);
        if (!v) return {};
        // Only the first two characters count here, so an offered "1234" is shown as "1.2".
        return versionDisplayForm(v->substr(0, 2));
    }
    if (identifier == "fileSize") {
        if (!newer) return "---";
        const std::int32_t bytes =
            ZorDCFWUpInfoEntry::decimalValue(ZorDCFWUpInfoEntry::offerText(offer, kZorDCFWResponseDictionaryFileSizeKey));
        // Whole millions of bytes, rounded down: 15900000 is shown as 15MB, and anything below one
        // million as 0MB.
        return core::format("%dMB", {core::Value(bytes / 1000000)});
    }
    return {};
}

core::Value ZorDCFWUpPageSelectProgram::objectValueFor(ui::TableView&, ui::TableColumn* column, int row) {
    return column ? cellValue(column->identifier(), row) : core::Value();
}

void ZorDCFWUpPageSelectProgram::willDisplayCell(ui::TableView& table, ui::Cell& cell, ui::TableColumn*, int row) {
    // A selected row keeps the table's own highlight colour.
    if (!textColor_ || table.isRowSelected(row)) return;
    if (auto tf = dynamic_cast<ui::TextFieldCell*>(&cell)) tf->setTextColor(textColor_);
}

// Gives nullptr without a table, without a selected row, or when the row lies beyond the current
// list. The callers test for that instead of checking rows themselves.
std::shared_ptr<ZorDCFWUpInfoEntry> ZorDCFWUpPageSelectProgram::selectedEntry() const {
    if (!tableView_) return nullptr;
    const int row = tableView_->selectedRow();
    const auto& entries = updateList();
    if (row < 0 || std::size_t(row) >= entries.size()) return nullptr;
    return entries[std::size_t(row)];
}

void ZorDCFWUpPageSelectProgram::selectionDidChange(ui::TableView&) {
    auto entry = selectedEntry();
    // With nothing selected the buttons keep the state they had.
    if (!entry) return;
    const ZorDCFWOffer& offer = entry->firmwareInfoDictionary();
    const auto nonEmpty = [&](const char* key) {
        auto t = ZorDCFWUpInfoEntry::offerText(offer, key);
        return t && !t->empty();
    };
    // Each button depends on its own address in the offer: the detail page and the firmware file
    // can be available independently.
    if (detailButton_) detailButton_->setEnabled(nonEmpty(kZorDCFWResponseDictionaryDetailURLKey));
    if (updateButton_) updateButton_->setEnabled(nonEmpty(kZorDCFWResponseDictionaryURLKey));
}

// --- actions -------------------------------------------------------------------------------------

void ZorDCFWUpPageSelectProgram::saveUpdateInfo() {
    auto w = wizard();
    if (!w) return;
    w->setSelectedUpdateInfoEntry(selectedEntry());
    // A firmware update must not carry a language left over from an earlier choice, since the
    // updating page would take it for a language update.
    w->setSelectedAdditionalInfo(nullptr);
}

void ZorDCFWUpPageSelectProgram::updateFirmware(const std::shared_ptr<core::Object>&) {
    saveUpdateInfo();
    auto w = wizard();
    // The selection is saved first and then tested as stored, so without a selected row the page
    // simply stays.
    if (w && w->selectedUpdateInfoEntry()) w->goToPageAfter({kStep, ZorDCFWStepExit::Next});
}

void ZorDCFWUpPageSelectProgram::addLanguage(const std::shared_ptr<core::Object>&) {
    auto w = wizard();
    if (!w) return;
    // A language belongs to the camera body, so the table's selection is disregarded and the first
    // body in the list is taken. The language page reads its offers from this entry.
    for (const auto& entry : w->firmwareUpdateInfoArray())
        if (entry->deviceInfo() && entry->deviceInfo()->deviceType() == ZorDCComDeviceInfo::kDeviceBody) {
            w->setSelectedUpdateInfoEntry(entry);
            w->setSelectedAdditionalInfo(nullptr);
            break;
        }
    w->goToPageAfter({kStep, ZorDCFWStepExit::AddLanguage});
}

namespace {

// Tells that the page could not be opened, with its address to take to a browser by hand (the
// alert's message can be selected and copied).
void tellPageNotOpened(const std::string& url) {
    ZorDCFWAlert::message<ZorDCFWUpPageSelectProgram::kStep>(ZorDCFWUpPageSelectProgram::kPageNotOpenedAlert,
                                                             {core::Value(url)});
}

}  // namespace

void ZorDCFWUpPageSelectProgram::openDetailURL(const std::shared_ptr<core::Object>&) {
    auto entry = selectedEntry();
    if (!entry) return;
    auto url = ZorDCFWUpInfoEntry::offerText(entry->firmwareInfoDictionary(), kZorDCFWResponseDictionaryDetailURLKey);
    // The address comes from the server's answer: dev::Workspace hands on http and https only, and
    // anything else is no page to offer.
    if (!url || !dev::Workspace::isOpenableURL(*url)) return;
    // An opener that finds no browser says so when it ends, from a thread of its own. The alert
    // waits for the default mode, so that it never stands in the middle of another dialog.
    const core::RunLoop::Performer mainLoop = core::RunLoop::main().performer();
    // The callback may run after this method has returned, so it owns copies of the address and
    // the performer. An opener that fails to start is reported at once below; one that fails later
    // is reported through the callback.
    const bool started = dev::Workspace::openURL(*url, [mainLoop, address = *url](bool opened) {
        if (!opened) mainLoop.perform([address] { tellPageNotOpened(address); }, core::RunLoopMode::Default);
    });
    if (!started) tellPageNotOpened(*url);
}

void ZorDCFWUpPageSelectProgram::doClose(const std::shared_ptr<core::Object>&) {
    // Closing is left to the window, so the button takes the same path as the window's own close
    // control.
    if (ui::Window* w = pageView_ ? pageView_->window() : nullptr) w->performClose();
}

const core::SelectorTable& ZorDCFWUpPageSelectProgram::selectorTable() const {
    using P = ZorDCFWUpPageSelectProgram;
    // The inherited table comes first, so that selectors of the skin follower and the base page
    // are still found.
    static const core::SelectorTable table(XKSkinFollower<ZorDCFWUpPage>::selectorTable(), {
        {core::sel("updateFirmware:"), core::method<&P::updateFirmware>()},
        {core::sel("addLanguage:"), core::method<&P::addLanguage>()},
        {core::sel("openDetailURL:"), core::method<&P::openDetailURL>()},
        {core::sel("doClose:"), core::method<&P::doClose>()},
        {core::sel("awakeFromNib"), core::method<&P::awakeFromNib>()},
    });
    return table;
}

const ui::OutletTable& ZorDCFWUpPageSelectProgram::outletTable() const {
    using P = ZorDCFWUpPageSelectProgram;
    static const ui::OutletTable table(ZorDCFWUpPage::outletTable(), {
        ui::outlet<&P::iconImageView_>("iconImageView"),
        ui::outlet<&P::messageField_>("messageField"),
        ui::outlet<&P::closeButton_>("closeButton"),
        ui::outlet<&P::addLanguageButton_>("addLanguageButton"),
        ui::outlet<&P::updateButton_>("updateButton"),
        ui::outlet<&P::tableView_>("tableView"),
        ui::outlet<&P::detailButton_>("detailButton"),
        ui::outlet<&P::listTitleField_>("listTitleField"),
    });
    return table;
}
