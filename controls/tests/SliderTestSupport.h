/*
 * Stands in for the two things a slider needs around it: a receiver for its actions and a set of
 * pictures. A control sends changed: or released: to an ActionLog, whose selector table routes the
 * message to a method that appends a timed entry, and a test then reads the entries or counts them
 * by name. The skin is built on the first call of sliderSkin() and shared from then on, so
 * whatever one test adds to it stays for the next.
 */
#pragma once
// What the slider tests share: a target that logs its actions with the test-clock time, and a
// skin with the images of every slider kind.

#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "core/Object.h"
#include "ui/Application.h"

namespace slidertest {

class ActionLog : public core::Object {
public:
    // Chained to the table of Object, so inherited selectors still resolve. It is static and
    // therefore built once for all logs.
    const core::SelectorTable& selectorTable() const override {
        static const core::SelectorTable table(Object::selectorTable(), {
            {core::sel("changed:"), core::method<&ActionLog::changed>()},
            {core::sel("released:"), core::method<&ActionLog::released>()},
        });
        return table;
    }
    void changed() { entries.push_back({"changed", ui::Application::shared().currentTime()}); }
    void released() { entries.push_back({"released", ui::Application::shared().currentTime()}); }
    struct Entry {
        std::string name;
        double time;
    };
    std::vector<Entry> entries;
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& e : entries) n += e.name == name;
        return n;
    }
};

inline testskin::IdentifierSkin& sliderSkin() {
    // The lambda runs once, on the first call. The skin is held by a plain pointer and not deleted
    // here, so no static destructor takes it away while other statics are being torn down at exit.
    static auto* s = [] {
        auto* skin = new testskin::IdentifierSkin;
        const std::vector<std::string> states{"_NORMAL", "_HOVER", "_PUSHED", "_DISABLE"};
        for (const auto& S : states) {
            for (const char* P : {"_LEFT", "_RIGHT"}) skin->add(std::string("ZOR_IDC_CNTRL_AREA_SLDR_RAIL") + P + S, {5, 21});
            skin->add("ZOR_IDC_CNTRL_AREA_SLDR_RAIL_CENTER" + S, {2, 21});
            skin->add("ZOR_IDC_CNTRL_AREA_SLDR_BTN" + S, {11, 11});
            // Gives _TOP_RAIL a size of 6 by 12 and the other eight pieces 6 by 4. P becomes a
            // std::string first, so the comparison is of text and not of pointers.
            for (const char* P : {"_TOP", "_BOTTOM", "_CENTER"})
                for (const char* piece : {"_RAIL", "_BAR", "_BLUEBAR"})
                    skin->add(std::string("ZOR_IDC_SOUND_VOL") + P + piece + S, {6, std::string(P) + piece == "_TOP_RAIL" ? 12 : 4});
            skin->add("ZOR_IDC_SOUND_VOL_BTN" + S, {12, 8});
            skin->add("ZOR_IDC_EDIT_SLDR_BTN" + S, {9, 9});
            for (const char* P : {"_LEFT", "_RIGHT", "_CENTER"}) skin->add(std::string("ZOR_IDC_CNTRL_AREA_SEEK_BAR") + P + S, {4, 6});
        }
        skin->add("ZOR_IDC_EDIT_SLDR_BASE", {30, 8});
        skin->add("ZOR_IDC_EDIT_SLDR_BASING_POINT", {5, 4});
        skin->add("ZOR_IDC_EDIT_RAIL_ACTIVE", {25, 4});
        skin->add("ZOR_IDC_EDIT_RAIL_INACTIVE", {25, 4});
        for (const char* K : {"ZOR_IDC_CNTRL_AREA_SOUND_VOL_LEVEL", "ZOR_IDC_SLIDE_SHOW_SOUND_VOL_LEVEL"}) {
            skin->add(std::string(K) + "_BASE", {64, 10});
            for (int i = 1; i <= 9; ++i) skin->add(std::string(K) + "_" + std::to_string(i), {6, 10});
        }
        return skin;
    }();
    return *s;
}

}  // namespace slidertest
