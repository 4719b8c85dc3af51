#pragma once
// ui::InterfaceLoader: reads an interface description, our own XML format, one file per description
// under resources/ui/.
//
//   <interface>
//     <window id="main" class="Window" contentRect="100 100 400 300" styleMask="1" title="...">
//       <view id="ok" class="Button" frame="300 20 80 24" title="OK" keyEquivalent="&#13;">
//         <extra>ZOR_IDC_PUSH_BTN</extra>          ordered values a class decodes after its own
//         <cell class="ButtonCell" buttonType="0"/> the control's cell, when not the default
//       </view>                                     nested <view>s are subviews
//     </window>
//     <menu id="mainMenu" title="Main"> <item title="Quit" key="q" action="terminate:"/> </menu>
//     <object id="controller" class="SomeController"/>
//     <connections>
//       <outlet source="owner" name="window" destination="main"/>
//       <action source="ok" selector="doOK:" target="owner"/>   (owner, firstResponder or an id)
//     </connections>
//   </interface>
//
// The loader itself reads <extra>, <cell>, <prototype> (a matrix's prototype cell), <view>,
// <content> (a window's content view), <item> (of a menu) and <menu> (inside a pop-up button or
// an <item>). Every other child element goes to the object being loaded, through
// Decodable::decodeElement, after its initWithCoder; a class of the layers above takes its own
// elements there. The platform's classes take:
//   ScrollView  <document class="..."> its document view (a View unless it names a class);
//               attribute scrollerWidth="N": the thickness of its scrollers (15 without one)
//   TableView   <column class="..." identifier="..." width="N" editable="1" title="..."/>, made
//               through the ClassRegistry (a TableColumn unless it names a subclass), which may
//               carry an id like any object
//   TabView     <tab identifier="..." label="..."> tab view items, with their <view>s
// An element no object takes fails the load as unknown.
//
// Outlets set by name: platform outlets (delegate, dataSource, initialFirstResponder,
// nextKeyView, menu) directly; any other through the source's outlet table (Outlets.h), or else
// through the selector "set<Name>:" of the source. After
// every object is made and connected, awakeFromNib runs on each object in document order, then on
// the owner; then the texts of every top-level window and view are held in their frames
// (TextFit.h). An unknown class, outlet, action or id fails the whole load with a message naming it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "gfx/Image.h"

namespace ui {

struct InterfaceLoadResult {
    bool ok = false;
    std::string error;
    std::vector<std::shared_ptr<core::Object>> topLevelObjects;
    std::map<std::string, std::shared_ptr<core::Object>> objectsById;

    template <typename T>
    std::shared_ptr<T> object(const std::string& id) const {
        auto it = objectsById.find(id);
        return it == objectsById.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
    }
};

class InterfaceLoader {
public:
    // Images named in descriptions come from here (null: none can be found).
    using ImageResolver = std::function<gfx::ImagePtr(const std::string& name)>;

    static InterfaceLoadResult loadString(const std::string& xml, const std::shared_ptr<core::Object>& owner,
                                    ImageResolver images = nullptr);
    static InterfaceLoadResult loadFile(const std::string& path, const std::shared_ptr<core::Object>& owner,
                                  ImageResolver images = nullptr);
    // resources/ui/<name>.xml of the main bundle (or the named component bundle).
    static InterfaceLoadResult loadNamed(const std::string& name, const std::shared_ptr<core::Object>& owner,
                                   const std::string& componentBundle = {});

    // Limits on what a description may ask for.
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxObjects = 10000;
    // The largest description file read; the real ones are a few kilobytes.
    static constexpr std::uint64_t kMaxFileBytes = 4u << 20;
};

}  // namespace ui
