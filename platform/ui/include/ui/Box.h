/*
 * Holds a title, its position and one content view, and runs the private tile() each time the
 * title or its position is set.
 */
#pragma once
// ui::Box: a titled frame around a content view.

#include <string>

#include "gfx/Text.h"
#include "ui/View.h"

namespace ui {

enum class BoxType : int { Primary = 0, Secondary = 1, Separator = 2, OldStyle = 3, Custom = 4 };
enum class BorderType : int { NoBorder = 0, Line = 1, Bezel = 2, Groove = 3 };
enum class TitlePosition : int { NoTitle = 0, AboveTop = 1, AtTop = 2, BelowTop = 3, AboveBottom = 4, AtBottom = 5, BelowBottom = 6 };

class Box : public View {
public:
    using View::View;
    bool initWithFrame(const gfx::Rect& frame) override;
    bool initWithCoder(Coder& coder) override;

    const std::string& title() const { return title_; }
    // The text is stored before tile() runs, so that tile() sees the new title. An override must
    // call this version, since title_ and tile() are private.
    virtual void setTitle(const std::string& t) { title_ = t; tile(); }
    TitlePosition titlePosition() const { return titlePosition_; }
    void setTitlePosition(TitlePosition p) { titlePosition_ = p; tile(); }
    // The caller shares ownership: a kept pointer keeps the view alive even after the box drops
    // it.
    std::shared_ptr<View> contentView() const { return content_; }
    void setContentView(const std::shared_ptr<View>& v);
    gfx::Rect titleRect() const;
    gfx::Rect borderRect() const;

    void resizeSubviewsWithOldSize(gfx::Size oldSize) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& dirty) override;

private:
    void tile();
    std::string title_ = "Title";
    TitlePosition titlePosition_ = TitlePosition::AtTop;
    // Neither this nor borderType_ has an accessor, so only Box's own members can read or change
    // them.
    BoxType boxType_ = BoxType::Primary;
    BorderType borderType_ = BorderType::Line;
    gfx::Size margins_{5, 5};
    std::shared_ptr<View> content_;
    gfx::Font font_ = gfx::Font::systemFont(11);
};

}  // namespace ui
