#pragma once
// The gallery's page of the skinned view families: plates, headers, borders, boxes, icons,
// separators, progress circles, small composites, tables and text views, each under a label.

#include <memory>

#include "core/Object.h"
#include "ui/Window.h"

struct ViewsPage {
    std::shared_ptr<ui::Window> window;
    // What the page's views need alive while it is drawn (data sources, title fields).
    std::vector<std::shared_ptr<core::Object>> keep;
};

ViewsPage makeViewsPage();
