// Which texts of the toolkit's classes the walk translates, answering its questions the way the
// family's interface descriptions expect: buttons (pop-up buttons aside) and boxes answer a
// title; a matrix answers its cells; other controls answer an object value, translated when it
// is a string (a text field's text). A control whose cell is a button cell keeps its state in its
// object value, a number, so its title is looked up once and not twice. Tab views and tables
// lead on to their pages and column headings; other views to their subviews.
#include "XKLocalizeUIAdapter.h"

#include "core/Selector.h"
#include "ui/Box.h"
#include "ui/Button.h"
#include "ui/Cell.h"
#include "ui/Control.h"
#include "ui/Matrix.h"
#include "ui/Menu.h"
#include "ui/PopUpButton.h"
#include "ui/TabView.h"
#include "ui/TableView.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

// Declared ahead because the adapters below wrap their children through it, while its body needs
// those adapters complete.
std::shared_ptr<XKLocalizableView> adapterFor(const std::shared_ptr<ui::View>& view);

// Serves both matrix cells and the header cells of table columns. It shares ownership of the cell,
// so a title set through it reaches the toolkit's own object.
class CellAdapter : public XKLocalizableTitled {
public:
    explicit CellAdapter(std::shared_ptr<ui::Cell> cell) : cell_(std::move(cell)) {}
    std::string title() const override { return cell_->title(); }
    void setTitle(const std::string& title) override { cell_->setTitle(title); }

private:
    std::shared_ptr<ui::Cell> cell_;
};

// The questions every view answers, whatever its kind.
template <typename Base>
class ViewAdapterOf : public Base {
public:
    // The kinds are tested once here, and the answers below only check the pointers. One view can
    // match several kinds, which is why the methods below test them in a set order. The view must
    // not be null, since subviews() uses it unchecked.
    explicit ViewAdapterOf(std::shared_ptr<ui::View> view) : view_(std::move(view)) {
        control_ = dynamic_cast<ui::Control*>(view_.get());
        button_ = dynamic_cast<ui::Button*>(view_.get());
        box_ = dynamic_cast<ui::Box*>(view_.get());
        matrix_ = dynamic_cast<ui::Matrix*>(view_.get());
    }

    std::vector<std::shared_ptr<XKLocalizableView>> subviews() const override {
        std::vector<std::shared_ptr<XKLocalizableView>> list;
        // A copy: translating a text may make a view re-lay out its subviews.
        const auto children = view_->subviews();
        list.reserve(children.size());
        // Wraps one level only; deeper views get their adapters when the walk asks each child for
        // its own subviews.
        for (const auto& child : children)
            if (child) list.push_back(adapterFor(child));
        return list;
    }

    // Kept apart from answersTitle(), because the walk asks both and leaves the title alone when
    // this one is true.
    bool isPopUpButton() const override { return dynamic_cast<ui::PopUpButton*>(view_.get()) != nullptr; }
    bool answersTitle() const override { return button_ || box_; }
    std::string title() const override {
        // Button before box, the same order as in setTitle(), so a text is written back to where
        // it was read.
        if (button_) return button_->title();
        if (box_) return box_->title();
        return {};
    }
    void setTitle(const std::string& title) override {
        if (button_)
            button_->setTitle(title);
        else if (box_)
            box_->setTitle(title);
    }

    bool answersObjectValue() const override {
        // A matrix is left out even when it is a control: its texts are reached through cells(),
        // and answering here too would spend a further lookup.
        if (!control_ || matrix_) return false;
        // A control without a cell fails the cast as well and so does answer an object value. The
        // walk then translates that value only if it holds a string.
        return !std::dynamic_pointer_cast<ui::ButtonCell>(control_->cell());
    }
    core::Value objectValue() const override { return control_ ? control_->objectValue() : core::Value(); }
    void setStringValue(const std::string& text) override {
        // Does nothing for a view that is not a control, matching the empty value that
        // objectValue() gives for it.
        if (control_) control_->setStringValue(text);
    }

    bool answersCells() const override { return matrix_ != nullptr; }
    std::vector<std::shared_ptr<XKLocalizableTitled>> cells() const override {
        std::vector<std::shared_ptr<XKLocalizableTitled>> list;
        // For a view that is not a matrix the list stays empty. The wrappers are new at each call,
        // but they write to the matrix's own cells.
        if (matrix_)
            for (const auto& cell : matrix_->cells())
                if (cell) list.push_back(std::make_shared<CellAdapter>(cell));
        return list;
    }

protected:
    // Keeps the view alive for the raw pointers below, which point into the same object and own
    // nothing.
    std::shared_ptr<ui::View> view_;
    ui::Control* control_ = nullptr;
    ui::Button* button_ = nullptr;
    ui::Box* box_ = nullptr;
    ui::Matrix* matrix_ = nullptr;
};

using ViewAdapter = ViewAdapterOf<XKLocalizableView>;

// Lets the walk treat a tab's label as a title. The walk calls view() first and translates the
// page before the label.
class TabItemAdapter : public XKLocalizableTabViewItem {
public:
    explicit TabItemAdapter(std::shared_ptr<ui::TabViewItem> item) : item_(std::move(item)) {}
    std::string title() const override { return item_->label(); }
    void setTitle(const std::string& label) override { item_->setLabel(label); }
    std::shared_ptr<XKLocalizableView> view() const override {
        auto view = item_->view();
        // A tab without a page answers null, and the walk goes straight on to its label.
        return view ? adapterFor(view) : nullptr;
    }

private:
    std::shared_ptr<ui::TabViewItem> item_;
};

// A tab view that draws its own tabs answers the two label selectors by name.
class TabViewAdapter : public ViewAdapterOf<XKLocalizableTabView> {
public:
    using ViewAdapterOf::ViewAdapterOf;

    std::vector<std::shared_ptr<XKLocalizableTabViewItem>> tabViewItems() const override {
        std::vector<std::shared_ptr<XKLocalizableTabViewItem>> list;
        // The cast relies on adapterFor(), which builds this adapter only for a view that passed
        // the dynamic cast to ui::TabView.
        for (const auto& item : static_cast<ui::TabView&>(*view_).tabViewItems())
            if (item) list.push_back(std::make_shared<TabItemAdapter>(item));
        return list;
    }
    bool answersTabViewLabels() const override {
        // Asked of the view at run time. When it is true, the walk translates the list of labels
        // instead of the title of each tab item.
        return view_->respondsToSelector(core::sel("xkTabViewGetLabels"));
    }
    std::vector<std::string> xkTabViewGetLabels() const override {
        std::vector<std::string> labels;
        const auto answer = view_->perform(core::sel("xkTabViewGetLabels"));
        // An answer that is not an array leaves the list empty, and the walk then sends no labels
        // back.
        if (const auto* list = answer.array())
            for (const auto& label : *list)
                if (const auto* text = label.string()) labels.push_back(*text);
        return labels;
    }
    void xkTabViewSetLabels(const std::vector<std::string>& labels) override {
        // The whole list travels as one array argument. The walk keeps the old text for a label it
        // could not translate, so the positions stay the same.
        core::Array list(labels.begin(), labels.end());
        view_->perform(core::sel("xkTabViewSetLabels:"), core::Value(std::move(list)));
    }
};

class TableViewAdapter : public ViewAdapterOf<XKLocalizableTableView> {
public:
    using ViewAdapterOf::ViewAdapterOf;
    // Overrides the shared answer, which could be true for a table that is a control; the walk
    // then looks up the column headings only and not the table's own value.
    bool answersObjectValue() const override { return false; }
    std::vector<std::shared_ptr<XKLocalizableTitled>> columnHeaderCells() const override {
        std::vector<std::shared_ptr<XKLocalizableTitled>> list;
        // As with tab views, the cast rests on the test in adapterFor(). Columns without a header
        // cell are passed over.
        for (const auto& column : static_cast<ui::TableView&>(*view_).tableColumns())
            if (column && column->headerCell()) list.push_back(std::make_shared<CellAdapter>(column->headerCell()));
        return list;
    }
};

std::shared_ptr<XKLocalizableView> adapterFor(const std::shared_ptr<ui::View>& view) {
    // The special kinds must be tested before the plain fallback, which accepts any view. Wrapped
    // as plain, a table would not offer its column headings to the walk.
    if (dynamic_cast<ui::TabView*>(view.get())) return std::make_shared<TabViewAdapter>(view);
    if (dynamic_cast<ui::TableView*>(view.get())) return std::make_shared<TableViewAdapter>(view);
    return std::make_shared<ViewAdapter>(view);
}

class WindowAdapter : public XKLocalizableWindow {
public:
    explicit WindowAdapter(std::shared_ptr<ui::Window> window) : window_(std::move(window)) {}
    std::string title() const override { return window_->title(); }
    void setTitle(const std::string& title) override { window_->setTitle(title); }
    std::shared_ptr<XKLocalizableView> contentView() const override {
        auto content = window_->contentView();
        // A window without a content view answers null; the walk then translates just the window's
        // title.
        return content ? adapterFor(content) : nullptr;
    }

private:
    std::shared_ptr<ui::Window> window_;
};

class MenuItemAdapter : public XKLocalizableMenuItem {
public:
    explicit MenuItemAdapter(ui::MenuItemPtr item) : item_(std::move(item)) {}
    std::string title() const override { return item_->title(); }
    void setTitle(const std::string& title) override { item_->setTitle(title); }
    // Defined after MenuAdapter, since items and menus wrap each other and the body needs that
    // class complete.
    std::shared_ptr<XKLocalizableMenu> submenu() const override;

private:
    ui::MenuItemPtr item_;
};

class MenuAdapter : public XKLocalizableMenu {
public:
    explicit MenuAdapter(std::shared_ptr<ui::Menu> menu) : menu_(std::move(menu)) {}
    std::string title() const override { return menu_->title(); }
    void setTitle(const std::string& title) override { menu_->setTitle(title); }
    std::vector<std::shared_ptr<XKLocalizableMenuItem>> items() const override {
        std::vector<std::shared_ptr<XKLocalizableMenuItem>> list;
        // Null items are dropped here; the others are wrapped afresh at each call.
        for (const auto& item : menu_->itemArray())
            if (item) list.push_back(std::make_shared<MenuItemAdapter>(item));
        return list;
    }

private:
    std::shared_ptr<ui::Menu> menu_;
};

std::shared_ptr<XKLocalizableMenu> MenuItemAdapter::submenu() const {
    auto menu = item_->submenu();
    // Null for an item without a submenu, which ends the walk's descent through nested menus.
    return menu ? std::make_shared<MenuAdapter>(menu) : nullptr;
}

}  // namespace

XKLocalizableObject XKLocalizeUIAdapter(const std::shared_ptr<core::Object>& object) {
    // At most one of the three fields gets set, as the first matching kind wins. For a null or
    // foreign object all stay empty, which tells the walk to try the next adapter in its list.
    XKLocalizableObject target;
    if (auto view = std::dynamic_pointer_cast<ui::View>(object))
        target.view = adapterFor(view);
    else if (auto window = std::dynamic_pointer_cast<ui::Window>(object))
        target.window = std::make_shared<WindowAdapter>(window);
    else if (auto menu = std::dynamic_pointer_cast<ui::Menu>(object))
        target.menu = std::make_shared<MenuAdapter>(menu);
    return target;
}
