// The walk over windows, views and menus. Every attempt to translate a text consumes running
// numbers of the localizer, whether it succeeds or not, so the walk's order is part of its
// contract: menus translate a submenu before the item that holds it, views their children
// before their own texts.
#include "XKLocalizeUIAdapter.h"
#include "localize/XKLocalize.h"

namespace {

// The toolkit's own classes are always known; other adapters come after them.
std::vector<XKLocalize::Adapter>& adapters() {
    static std::vector<XKLocalize::Adapter> list{XKLocalizeUIAdapter};
    return list;
}

bool isEmpty(const XKLocalizableObject& o) { return !o.view && !o.window && !o.menu; }

}  // namespace

void XKLocalize::addAdapter(Adapter adapter) {
    if (adapter) adapters().push_back(std::move(adapter));
}

std::optional<std::string> XKLocalize::translate(const std::string& text) {
    auto translated = getLocalizedString(text);
    if (!isCorrectLocalizedString(translated)) return std::nullopt;
    return translated;
}

void XKLocalize::translateTitle(XKLocalizableTitled& titled) {
    if (auto t = translate(titled.title())) titled.setTitle(*t);
}

void XKLocalize::localizeObjectsRelativeTo(const std::shared_ptr<core::Object>& object) {
    if (!object) return;
    XKLocalizableObject target{std::dynamic_pointer_cast<XKLocalizableView>(object),
                               std::dynamic_pointer_cast<XKLocalizableWindow>(object),
                               std::dynamic_pointer_cast<XKLocalizableMenu>(object)};
    for (const auto& adapter : adapters()) {
        if (!isEmpty(target)) break;
        target = adapter(object);
    }
    localizeObjects(target);
}

void XKLocalize::localizeObjectsRelativeTo(const XKLocalizableObject& object) {
    localizeObjects(object);
}

void XKLocalize::localizeObjects(const XKLocalizableObject& object) {
    if (object.view)
        localizeViewObjectsLeaf(*object.view);
    else if (object.window)
        localizeWindowObject(*object.window);
    else if (object.menu)
        localizeMenuObjects(*object.menu);
}

void XKLocalize::localizeWindowObject(XKLocalizableWindow& window) {
    if (auto t = translate(window.title())) window.setTitle(*t);
    if (auto content = window.contentView()) localizeViewObjectsLeaf(*content);
}

void XKLocalize::localizeMenuObjects(XKLocalizableMenu& menu) {
    for (const auto& item : menu.items()) {
        if (!item) continue;
        if (auto submenu = item->submenu()) localizeMenuObjects(*submenu);
        translateTitle(*item);
    }
    if (auto t = translate(menu.title())) menu.setTitle(*t);
}

void XKLocalize::localizeViewObjectsLeaf(XKLocalizableView& view) {
    switch (view.localizableKind()) {
        case XKLocalizableView::Kind::TabView:
            if (auto* tabView = dynamic_cast<XKLocalizableTabView*>(&view)) {
                const bool ownLabels = tabView->answersTabViewLabels();
                for (const auto& item : tabView->tabViewItems()) {
                    if (!item) continue;
                    if (auto itemView = item->view()) localizeViewObjectsLeaf(*itemView);
                    if (!ownLabels) translateTitle(*item);
                }
                if (ownLabels) {
                    const auto labels = tabView->xkTabViewGetLabels();
                    if (!labels.empty()) {
                        std::vector<std::string> translated;
                        translated.reserve(labels.size());
                        for (const auto& label : labels) translated.push_back(translate(label).value_or(label));
                        tabView->xkTabViewSetLabels(translated);
                    }
                }
            }
            break;
        case XKLocalizableView::Kind::TableView:
            // A table's cells belong to its data source; only the column headings are texts of
            // the description, and the table's own subviews (header, clip view) hold nothing else.
            if (auto* table = dynamic_cast<XKLocalizableTableView*>(&view))
                for (const auto& header : table->columnHeaderCells())
                    if (header) translateTitle(*header);
            break;
        case XKLocalizableView::Kind::Plain:
            for (const auto& subview : view.subviews())
                if (subview) localizeViewObjectsLeaf(*subview);
            break;
    }

    if (view.answersTitle() && !view.isPopUpButton())
        if (auto t = translate(view.title())) view.setTitle(*t);
    if (view.answersObjectValue()) {
        const auto value = view.objectValue();
        if (const auto* text = value.string())
            if (auto t = translate(*text)) view.setStringValue(*t);
    }
    if (view.answersCells())
        for (const auto& cell : view.cells())
            if (cell && cell->answersTitle()) translateTitle(*cell);
}
