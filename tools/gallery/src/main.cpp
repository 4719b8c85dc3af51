// Draws one window of skinned views and controls with a skin and writes it as a PNG, then a page
// of the skinned view families beside it (OUT-views.png).
#include "ScrollersAndBars.h"

#include <iostream>
#include <string>

#include "GalleryInputs.h"
#include "GalleryStart.h"
#include "XKSkinFramework/XKSkin.h"
#include "controls/XKButton.h"
#include "controls/XKPopUpButton.h"
#include "core/Object.h"
#include "ui/Application.h"
#include "ui/Window.h"
#include "views/XKBackgroundView.h"
#include "views/XKLinkView.h"
#include "ViewsPage.h"

namespace {

// Sets up the button but neither adds it to a view nor notifies its cell. Callers do both, in that
// order, after any setting that should come first.
std::shared_ptr<XKButton> button(const std::string& key, int type, const std::string& title, gfx::Rect frame) {
    auto b = core::make<XKButton>(frame);
    b->xkCell()->setButtonType(type);
    b->setSkinKey(key);
    b->setTitle(title);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* usage = "usage: zordc-gallery [OUT.png] [SKIN.xks]   (also writes OUT-views.png)\n";
    // start holds the skin for the whole drawing.
    GalleryStart start = startGallery(argc, argv, "zordc-gallery", usage, "gallery.png");
    // The test is whether a code is present, not whether it is nonzero, so a code of 0 also ends
    // the program here.
    if (start.exitCode) return *start.exitCode;
    const std::string& out = start.out;
    auto window = core::make<ui::Window>(gfx::Rect{0, 0, 720, 260}, unsigned(ui::style::Titled));
    if (!window) return 1;
    auto background = core::make<XKBackgroundView>(gfx::Rect{0, 0, 720, 260});
    window->setContentView(background);
    addInputControlsBand(*window, *background, 130);

    // The widest bars end 280 points right of x, so the column reaches 710 of the window's 720.
    gallery::addScrollersAndBars(*background, 430);

    auto qsg = core::make<XKQSGBackgroundView>(gfx::Rect{300, 140, 100, 100});
    background->addSubview(qsg);

    auto push = button("ZOR_IDC_PUSH_BTN", 4, "Normal", {20, 210, 120, 28});
    background->addSubview(push);
    push->xkCell()->notifyControlIsCreated();

    auto defaultButton = button("ZOR_IDC_PUSH_BTN", 4, "Default", {150, 210, 120, 28});
    defaultButton->setIsDefaultButton(true);
    background->addSubview(defaultButton);
    defaultButton->xkCell()->notifyControlIsCreated();
    // Shows the default button's pulse at a chosen step. The count is set by hand, so the picture
    // doesn't depend on how long a timer has run.
    defaultButton->xkCell()->setInAnimation(true);
    defaultButton->xkCell()->setAnimationCount(14);

    auto pressed = button("ZOR_IDC_PUSH_BTN", 4, "Pressed", {20, 175, 120, 28});
    background->addSubview(pressed);
    pressed->xkCell()->notifyControlIsCreated();
    // Set directly on the cell, as no mouse press takes place.
    pressed->cell()->setHighlighted(true);

    auto disabled = button("ZOR_IDC_PUSH_BTN", 4, "Disabled", {150, 175, 120, 28});
    background->addSubview(disabled);
    disabled->xkCell()->notifyControlIsCreated();
    disabled->setEnabled(false);

    const char* boxKeys[] = {"ZOR_IDC_CHECK_BOX", "ZOR_IDC_RADIO_BTN"};
    for (int i = 0; i < 2; ++i)
        for (int on = 0; on < 2; ++on) {
            // The four boxes stand in one row, 70 points apart: i = 1 with on = 0 gives 20 + 70 *
            // 2 = 160. Both kinds use button type 0 and differ by skin key.
            auto box = button(boxKeys[i], 0, on ? "On" : "Off", {20.0 + 70 * (2 * i + on), 140, 70, 18});
            box->setBordered(false);
            box->setState(on ? ui::CellState::On : ui::CellState::Off);
            background->addSubview(box);
            box->xkCell()->notifyControlIsCreated();
        }

    auto popUp = core::make<XKPopUpButton>(gfx::Rect{20, 100, 180, 22});
    popUp->addItemsWithTitles({"English", "Deutsch", "A much longer language name that is cut"});
    popUp->setSkinKey("ZOR_IDC_PULLDOWN_BTN");
    // Picks the third item, the long title, to show how the control cuts it. The items have to be
    // added first.
    popUp->selectItemAtIndex(2);
    background->addSubview(popUp);

    auto link = core::make<XKLinkView>(gfx::Rect{20, 60, 200, 16});
    link->setString("https://example.test/firmware");
    background->addSubview(link);

    auto logo = core::make<XKQMLogoView>(gfx::Rect{240, 20, 160, 40});
    background->addSubview(logo);

    window->display();
    // If the first picture can't be written the program stops, and the second is not tried.
    if (!window->writePNG(out)) {
        std::cerr << "zordc-gallery: cannot write " << out << "\n";
        return 1;
    }
    // The path is printed after a successful write, so standard output names just the files that
    // were written.
    std::cout << out << "\n";

    // The view families on a page of their own, beside the first picture.
    const std::string viewsOut = out.size() > 4 && out.ends_with(".png") ? out.substr(0, out.size() - 4) + "-views.png"
                                                                        : out + "-views.png";
    // By now the second name is settled: a.png gives a-views.png, a name without the ending gets
    // -views.png appended, and a bare ".png" counts as having no ending.
    auto page = makeViewsPage();
    // The first picture stays on disk when this or the second write fails, though the exit code is
    // then 1.
    if (!page.window) return 1;
    page.window->display();
    if (!page.window->writePNG(viewsOut)) {
        std::cerr << "zordc-gallery: cannot write " << viewsOut << "\n";
        return 1;
    }
    std::cout << viewsOut << "\n";
    return 0;
}
