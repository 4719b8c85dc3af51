#pragma once
// Forward declarations of the UI layer, for headers that only pass these around.

#include <memory>

namespace gfx {
class GraphicsContext;
class Image;
class Color;
}  // namespace gfx

namespace ui {
class Application;
class Box;
class Button;
class ButtonCell;
class Cell;
class ClipView;
class Coder;
class Control;
class Event;
class Menu;
class MenuItem;
class ModalSession;
class Panel;
class PopUpButton;
class Responder;
class ScrollView;
class Scroller;
class TableColumn;
class TableView;
class TextField;
class TextView;
class View;
class Window;
}  // namespace ui
