// Draws one window of skinned views and controls with a skin and writes it as a PNG.
#include "ScrollersAndBars.h"

#include <iostream>
#include <string>

#include "GalleryInputs.h"
#include "XKSkinFramework/XKSkin.h"
#include "controls/XKButton.h"
#include "controls/XKPopUpButton.h"
#include "core/Object.h"
#include "ui/Application.h"
#include "ui/Window.h"
#include "views/XKBackgroundView.h"
#include "views/XKLinkView.h"

namespace {

std::shared_ptr<XKButton> button(const std::string& key, int type, const std::string& title, gfx::Rect frame) {
    auto b = core::make<XKButton>(frame);
    b->xkCell()->setButtonType(type);
    b->setSkinKey(key);
    b->setTitle(title);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr const char* usage = "usage: gallery [OUT.png] [SKIN.xks]\n";
    if (argc > 1 && std::string(argv[1]) == "--help") {
        std::cout << usage;
        return 0;
    }
    if (argc > 3 || (argc > 1 && argv[1][0] == '-')) {
        std::cerr << usage;
        return 2;
    }
    const std::string out = argc > 1 ? argv[1] : "gallery.png";
    const std::string skinFile = argc > 2 ? argv[2] : ZORDC_DEFAULT_SKIN;

    auto skin = core::make<XKSkin>();
    if (!skin || !skin->loadSkinWithContentsOfFile(skinFile, std::nullopt)) {
        std::cerr << "gallery: cannot load the skin " << skinFile << "\n";
        return 1;
    }
    ui::Application::shared();
    auto window = core::make<ui::Window>(gfx::Rect{0, 0, 720, 260}, unsigned(ui::style::Titled));
    if (!window) return 1;
    auto background = core::make<XKBackgroundView>(gfx::Rect{0, 0, 720, 260});
    window->setContentView(background);
    addInputControlsBand(*window, *background, 130);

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
    defaultButton->xkCell()->setInAnimation(true);
    defaultButton->xkCell()->setAnimationCount(14);

    auto pressed = button("ZOR_IDC_PUSH_BTN", 4, "Pressed", {20, 175, 120, 28});
    background->addSubview(pressed);
    pressed->xkCell()->notifyControlIsCreated();
    pressed->cell()->setHighlighted(true);

    auto disabled = button("ZOR_IDC_PUSH_BTN", 4, "Disabled", {150, 175, 120, 28});
    background->addSubview(disabled);
    disabled->xkCell()->notifyControlIsCreated();
    disabled->setEnabled(false);

    const char* boxKeys[] = {"ZOR_IDC_CHECK_BOX", "ZOR_IDC_RADIO_BTN"};
    for (int i = 0; i < 2; ++i)
        for (int on = 0; on < 2; ++on) {
            auto box = button(boxKeys[i], 0, on ? "On" : "Off", {20.0 + 70 * (2 * i + on), 140, 70, 18});
            box->setBordered(false);
            box->setState(on ? ui::CellState::On : ui::CellState::Off);
            background->addSubview(box);
            box->xkCell()->notifyControlIsCreated();
        }

    auto popUp = core::make<XKPopUpButton>(gfx::Rect{20, 100, 180, 22});
    popUp->addItemsWithTitles({"English", "Deutsch", "A much longer language name that is cut"});
    popUp->setSkinKey("ZOR_IDC_PULLDOWN_BTN");
    popUp->selectItemAtIndex(2);
    background->addSubview(popUp);

    auto link = core::make<XKLinkView>(gfx::Rect{20, 60, 200, 16});
    link->setString("https://example.test/firmware");
    background->addSubview(link);

    auto logo = core::make<XKQMLogoView>(gfx::Rect{240, 20, 160, 40});
    background->addSubview(logo);

    window->display();
    if (!window->writePNG(out)) {
        std::cerr << "gallery: cannot write " << out << "\n";
        return 1;
    }
    std::cout << out << "\n";
    return 0;
}
