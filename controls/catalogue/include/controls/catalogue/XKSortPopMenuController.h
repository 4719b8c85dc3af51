#pragma once
// XKSortPopMenuController: dresses the menu of a sort pop-up with skin images and translated
// titles for nine sort orders, and again at every skin change once it is set up. The menu
// belongs to the caller: the controller holds it weakly and leaves it alone once it has gone.

#include <array>
#include <memory>
#include <string_view>

#include "XKSkinFramework/XKSkinFollower.h"
#include "ui/Menu.h"

class XKSortPopMenuController : public XKSkinFollower<core::Object> {
public:
    struct Order {
        long tag;
        std::string_view imageKey, sortKey, orderKey;  // no order key: the sort key's text alone
    };
    // In the order of work.
    static constexpr std::array<Order, 9> kOrders{{
        {1002, "ZOR_IDC_CNTRL_AREA_SORT_SHOOTING_DATE_ORDER_2", "IDGZ_XK5_SORT_SHOOTINGDATE", "IDGZ_XK5_ORDER_ASCEND"},
        {1003, "ZOR_IDC_CNTRL_AREA_SORT_SHOOTING_DATE_ORDER_1", "IDGZ_XK5_SORT_SHOOTINGDATE", "IDGZ_XK5_ORDER_DESCEND"},
        {1000, "ZOR_IDC_CNTRL_AREA_SORT_NAME_ORDER_2", "IDGZ_SORTBYNAME", "IDGZ_XK5_ORDER_ASCEND"},
        {1001, "ZOR_IDC_CNTRL_AREA_SORT_NAME_ORDER_1", "IDGZ_SORTBYNAME", "IDGZ_XK5_ORDER_DESCEND"},
        {1004, "ZOR_IDC_CNTRL_AREA_SORT_FORMAT_ORDER_2", "IDGZ_XK5_SORT_FORMAT", "IDGZ_XK5_ORDER_ASCEND"},
        {1005, "ZOR_IDC_CNTRL_AREA_SORT_FORMAT_ORDER_1", "IDGZ_XK5_SORT_FORMAT", "IDGZ_XK5_ORDER_DESCEND"},
        {1006, "ZOR_IDC_CNTRL_AREA_SORT_DATE_ORDER_2", "IDGZ_SORT_UPDATED_DATE", "IDGZ_XK5_ORDER_ASCEND"},
        {1007, "ZOR_IDC_CNTRL_AREA_SORT_DATE_ORDER_1", "IDGZ_SORT_UPDATED_DATE", "IDGZ_XK5_ORDER_DESCEND"},
        {1008, "ZOR_IDC_CNTRL_AREA_SORT_CUSTOM_ORDER", "IDGZ_SORT_CUSTOM", ""},
    }};

    // A controller of this class for menu; null when it cannot be made.
    static std::shared_ptr<XKSortPopMenuController> sortPopMenuController(const std::shared_ptr<ui::Menu>& menu);

    void setPopMenu(const std::shared_ptr<ui::Menu>& menu) { sortPopMenu_ = menu; }
    std::shared_ptr<ui::Menu> sortPopMenu() const { return sortPopMenu_.lock(); }

    // Observes the skin and announces itself, so that a loaded skin dresses the menu at once.
    void setupSortPop();
    void handleSkinChanged(const core::Notification& n) override;

private:
    void initVariables() {}

    std::weak_ptr<ui::Menu> sortPopMenu_;
};
