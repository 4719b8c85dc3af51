/*
 * The view stores neither image nor scaling itself but forwards both to its cell, which works out
 * the image's place in a frame and draws it there.
 */
#pragma once
// ui::ImageView (with its ImageCell): shows one image, scaled as asked and centred.

#include "ui/Control.h"

namespace ui {

enum class ImageScaling : int { ProportionallyDown = 0, AxesIndependently = 1, None = 2, ProportionallyUpOrDown = 3 };
enum class ImageFrameStyle : int { None = 0, Photo = 1, GrayBezel = 2, Groove = 3, Button = 4 };

class ImageCell : public Cell {
public:
    ImageCell() { setType(CellType::Image); }
    ImageCell(const ImageCell&) = default;
    // Passes the object as an ImageCell, so that a copy keeps the scaling and frame style a plain
    // Cell lacks.
    std::shared_ptr<Cell> copy() const override { return copyCell(*this); }
    bool initWithCoder(Coder& coder) override;
    ImageScaling imageScaling() const { return scaling_; }
    void setImageScaling(ImageScaling s) { scaling_ = s; redraw(); }
    // Where the image lands in a frame.
    gfx::Rect imageRectForFrame(const gfx::Rect& frame) const;
    void drawWithFrame(gfx::GraphicsContext& ctx, const gfx::Rect& frame, View& view) override;

private:
    ImageScaling scaling_ = ImageScaling::ProportionallyDown;
    ImageFrameStyle frameStyle_ = ImageFrameStyle::None;
};

class ImageView : public Control {
public:
    using Control::Control;
    gfx::ImagePtr image() const { return cell() ? cell()->image() : nullptr; }
    // The image belongs to the base Cell, so a cell of another class takes it too; with no cell it
    // is dropped.
    virtual void setImage(gfx::ImagePtr i) { if (cell()) cell()->setImage(std::move(i)); }
    std::shared_ptr<ImageCell> imageCell() const { return cellAs<ImageCell>(); }
    // Does nothing when the cell is null or not an ImageCell.
    void setImageScaling(ImageScaling s) { if (auto c = imageCell()) c->setImageScaling(s); }

protected:
    // Without this override the default would be a plain Cell, and imageCell() would answer null.
    std::shared_ptr<Cell> makeDefaultCell() override { return std::make_shared<ImageCell>(); }
};

}  // namespace ui
