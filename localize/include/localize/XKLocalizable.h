#pragma once
// What the localizer needs of the windows, views and menus it translates.
//
// The walk (XKLocalize::localizeObjectsRelativeTo) reads and sets texts only through these small
// interfaces, so it works on anything that offers them: the toolkit's classes through adapters
// (registered with XKLocalize::addAdapter), or classes that implement them directly. Each
// "answers..." query stands for the toolkit question "does this object respond to that method":
// an object that does not answer keeps that text untouched.

#include <memory>
#include <string>
#include <vector>

#include "core/Value.h"

// A cell of a control, a column's header cell, a tab item: anything with one title.
class XKLocalizableTitled {
public:
    virtual ~XKLocalizableTitled() = default;
    virtual bool answersTitle() const { return true; }
    virtual std::string title() const = 0;
    virtual void setTitle(const std::string& title) = 0;
};

class XKLocalizableView {
public:
    enum class Kind { Plain, TabView, TableView };

    virtual ~XKLocalizableView() = default;
    virtual Kind localizableKind() const { return Kind::Plain; }
    virtual std::vector<std::shared_ptr<XKLocalizableView>> subviews() const { return {}; }

    // Pop-up buttons show the title of their selected item; their own title is left alone.
    virtual bool isPopUpButton() const { return false; }
    virtual bool answersTitle() const { return false; }
    virtual std::string title() const { return {}; }
    virtual void setTitle(const std::string&) {}

    // Only a string object value is translated; it goes back through setStringValue.
    virtual bool answersObjectValue() const { return false; }
    virtual core::Value objectValue() const { return {}; }
    virtual void setStringValue(const std::string&) {}

    virtual bool answersCells() const { return false; }
    virtual std::vector<std::shared_ptr<XKLocalizableTitled>> cells() const { return {}; }
};

class XKLocalizableTabViewItem : public XKLocalizableTitled {
public:
    // The item's view; null when it has none. The item's title is its label.
    virtual std::shared_ptr<XKLocalizableView> view() const = 0;
};

class XKLocalizableTabView : public XKLocalizableView {
public:
    Kind localizableKind() const override { return Kind::TabView; }
    virtual std::vector<std::shared_ptr<XKLocalizableTabViewItem>> tabViewItems() const = 0;

    // A tab view that draws its own tabs may keep its labels itself: when it answers these, its
    // labels are read and set as one array instead of through its items.
    virtual bool answersTabViewLabels() const { return false; }
    virtual std::vector<std::string> xkTabViewGetLabels() const { return {}; }
    virtual void xkTabViewSetLabels(const std::vector<std::string>&) {}
};

class XKLocalizableTableView : public XKLocalizableView {
public:
    Kind localizableKind() const override { return Kind::TableView; }
    // The header cell of each column, in column order; a header cell's title is its string value.
    virtual std::vector<std::shared_ptr<XKLocalizableTitled>> columnHeaderCells() const = 0;
};

class XKLocalizableWindow {
public:
    virtual ~XKLocalizableWindow() = default;
    virtual std::string title() const = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual std::shared_ptr<XKLocalizableView> contentView() const = 0;
};

class XKLocalizableMenu;

class XKLocalizableMenuItem : public XKLocalizableTitled {
public:
    virtual std::shared_ptr<XKLocalizableMenu> submenu() const { return nullptr; }
};

class XKLocalizableMenu {
public:
    virtual ~XKLocalizableMenu() = default;
    virtual std::string title() const = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual std::vector<std::shared_ptr<XKLocalizableMenuItem>> items() const = 0;
};

// One object to translate, as the walk sees it: at most one of the three is set.
struct XKLocalizableObject {
    std::shared_ptr<XKLocalizableView> view;
    std::shared_ptr<XKLocalizableWindow> window;
    std::shared_ptr<XKLocalizableMenu> menu;
};
