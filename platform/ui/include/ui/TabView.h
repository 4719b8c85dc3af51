#pragma once
// ui::TabView and ui::TabViewItem: pages of views, one shown at a time, chosen by labelled tabs
// along the top (or by code only, for the tabless kind the wizard pages use).

#include <memory>
#include <string>
#include <vector>

#include "core/Value.h"
#include "ui/View.h"

namespace ui {

class TabView;

class TabViewItem : public core::Object {
public:
    explicit TabViewItem(core::Value identifier = {}) : identifier_(std::move(identifier)) {}
    const core::Value& identifier() const { return identifier_; }
    const std::string& label() const { return label_; }
    void setLabel(std::string l) { label_ = std::move(l); }
    std::shared_ptr<View> view() const { return view_; }
    void setView(const std::shared_ptr<View>& v) { view_ = v; }
    TabView* tabView() const { return tabView_; }

private:
    friend class TabView;
    core::Value identifier_;
    std::string label_;
    std::shared_ptr<View> view_;
    TabView* tabView_ = nullptr;
};

enum class TabViewType : int { TopTabsBezelBorder = 0, NoTabsBezelBorder = 4, NoTabsLineBorder = 5, NoTabsNoBorder = 6 };

// Optional delegate methods, asked by selector: "tabViewShouldSelectTabViewItem:" (the item as
// argument; false refuses), "tabViewDidSelectTabViewItem:".
class TabView : public View {
public:
    using View::View;
    ~TabView() override;
    bool initWithCoder(Coder& coder) override;

    const std::vector<std::shared_ptr<TabViewItem>>& tabViewItems() const { return items_; }
    void addTabViewItem(const std::shared_ptr<TabViewItem>& item);
    void insertTabViewItem(const std::shared_ptr<TabViewItem>& item, int index);
    std::shared_ptr<TabViewItem> tabViewItemAtIndex(int i) const;
    int indexOfTabViewItem(const TabViewItem* item) const;
    int indexOfTabViewItemWithIdentifier(const core::Value& id) const;
    std::shared_ptr<TabViewItem> selectedTabViewItem() const { return selected_.lock(); }
    void selectTabViewItem(const std::shared_ptr<TabViewItem>& item);
    void selectTabViewItemAtIndex(int i);
    void selectTabViewItemWithIdentifier(const core::Value& id);

    std::shared_ptr<core::Object> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<core::Object>& d) { delegate_ = d; }
    gfx::Rect contentRect() const;
    gfx::Rect rectOfTabAtIndex(int i) const;
    static constexpr double kTabHeight = 22;

    void resizeSubviewsWithOldSize(gfx::Size oldSize) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;
    // Drawing steps a skinned tab view replaces: the border around the content rectangle (the
    // view's background), and each tab of the top-tabs look.
    virtual void drawBorder(gfx::GraphicsContext& ctx, const gfx::Rect& contentRect);
    virtual void drawTab(gfx::GraphicsContext& ctx, const TabViewItem& item, const gfx::Rect& tabRect, bool selected);
    void mouseDown(Event& e) override;
    // <tab> elements of a description: an item with its label and identifier, whose page holds
    // the element's <view>s.
    bool decodeElement(DescriptionElement& element) override;

private:
    void layoutSelected();
    std::vector<std::shared_ptr<TabViewItem>> items_;
    std::weak_ptr<TabViewItem> selected_;
    TabViewType type_ = TabViewType::TopTabsBezelBorder;
    std::weak_ptr<core::Object> delegate_;
};

}  // namespace ui
