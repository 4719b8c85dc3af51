/*
 * Loads a page's interface by name and succeeds only if the pageView outlet was filled too, since
 * derived pages work through that view.
 */
#include "ZorDCFWUpdater/ZorDCFWUpPage.h"

#include "ui/InterfaceLoader.h"
#include "ui/View.h"

bool ZorDCFWUpPage::loadPageDescription(const char* name) {
    const ui::InterfaceLoadResult r = ui::InterfaceLoader::loadNamed(name, shared_from_this());
    return r.ok && pageView_;
}

const ui::OutletTable& ZorDCFWUpPage::outletTable() const {
    static const ui::OutletTable table({ui::outlet<&ZorDCFWUpPage::pageView_>("pageView")});
    return table;
}
