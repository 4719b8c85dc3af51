/*
 * Builds a tall window filled with sample views, one section per function, for a single still
 * picture. makeViewsPage creates the window and its background, wraps the background in a Page,
 * and runs the sections in order; each places views at fixed coordinates measured from the top,
 * which Page turns into the bottom-up coordinates of the view tree. The sections share just that
 * root view and the keep list of the returned page, which holds objects that must outlive the
 * section that made them. Views that depend on state or on subviews are set up first and then told
 * to wake or lay out.
 */
#include "ViewsPage.h"

#include <string>
#include <type_traits>

#include "controls/XKButton.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "views/XKBackgroundView.h"
#include "views/XKBorderView.h"
#include "views/XKBoxView.h"
#include "views/XKCompositeViews.h"
#include "views/XKHeaderPlateView.h"
#include "views/XKOneImageView.h"
#include "views/XKPluginThumbAreaParentView.h"
#include "views/XKProgressCircleView.h"
#include "views/XKScrollBackgroundClipView.h"
#include "views/XKSeparatedImageView.h"
#include "views/XKSeparatorViews.h"
#include "views/XKPanePlaceholderView.h"
#include "views/XKTableView.h"
#include "views/XKToolbarItemView.h"
#include "views/XKToolbarPlaceholderView.h"
#include "views/XKToolbarView.h"

namespace {

// kHeight is both the window's height and the base from which Page flips coordinates, so the two
// can't drift apart. The lowest views end at 944 + 78 = 1022 from the top, leaving 18 points.
constexpr double kWidth = 860, kHeight = 1040;

struct Rows : core::Object, ui::TableDataSource {
    // Must equal the number of names in parts below, because objectValueFor indexes that array
    // with the row and does no range check.
    int numberOfRowsInTableView(ui::TableView&) override { return 5; }
    // The version column is computed from the row, so row 0 gives "1.0.1" and row 4 gives "1.0.5".
    // Any other column, or a null one, gets the part name.
    core::Value objectValueFor(ui::TableView&, ui::TableColumn* column, int row) override {
        static const char* const parts[] = {"Body", "Lens", "Flash", "Language: Deutsch", "Language: Suomi"};
        if (column && column->identifier() == "version") return core::Value("1.0." + std::to_string(row + 1));
        return core::Value(parts[row]);
    }
};

// Places views on the page from the top-left corner, the way one reads it.
class Page {
public:
    explicit Page(std::shared_ptr<ui::View> root) : root_(std::move(root)) {}

    template <typename V>
    std::shared_ptr<V> add(double x, double top, double w, double h) {
        // The y origin is the bottom edge, so the height is subtracted as well: top 28 with height
        // 22 gives 1040 - 28 - 22 = 990. The root view and the caller then share the new view.
        auto v = core::make<V>(gfx::Rect{x, kHeight - top - h, w, h});
        root_->addSubview(v);
        return v;
    }
    // Moves a view whose height changed so that its top is at `top` again.
    void placeTop(ui::View& v, double top) {
        // Uses the height the view has now, so call it after the last change of size. A view 40
        // high with top 734 gets y 266; x stays as it was.
        v.setFrameOrigin({v.frame().origin.x, kHeight - top - v.frame().size.height});
    }
    void label(double x, double top, const std::string& text) {
        // The field runs to 16 points before the right edge whatever the text's length: from x 16
        // it is 828 wide. It draws no background, so the wide label of the separators section
        // doesn't paint over the strip where the progress label at x 560 sits on the same line.
        auto l = add<ui::TextField>(x, top, kWidth - x - 16, 14);
        l->setEditable(false);
        l->setBezeled(false);
        l->setDrawsBackground(false);
        l->setFont(gfx::Font::systemFont(10));
        l->setStringValue(text);
    }

private:
    std::shared_ptr<ui::View> root_;
};

// The tops differ so that the centres line up: in the first row 28 + 11, 30 + 9 and 35 + 4 all
// give 39, and in the second each view is centred on 76. Changing a height means changing its top
// by half as much.
void plates(Page& p) {
    p.label(16, 10, "Three-slice plates: stretched, repeated, separator");
    p.add<XKCalendarHeaderPlateView>(16, 28, 200, 22);
    p.add<XKCommentFrameView>(226, 28, 150, 22);
    p.add<XKControlAreaFractionFrame>(386, 30, 90, 18);
    p.add<XKCalendarNumView>(486, 35, 160, 8);
    p.add<XKTSlideshowControlAreaView>(16, 56, 260, 40);
    p.add<XKTSlideshowEditAreaView>(286, 62, 200, 28);
    p.add<XKTSlideshowInfoAreaView>(496, 68, 120, 16);
    p.add<XKTransferSettingAreaSeparatorView>(626, 75, 200, 2);
}

void headers(Page& p) {
    p.label(16, 104, "Header plates: plain, expanding (collapsed, expanded), filter, search, tab");
    p.add<XKHeaderPlateView>(16, 122, 150, 24);
    p.add<XKExpandHeaderPlateView>(176, 122, 150, 24);
    // Same class and size as the view before it, which keeps its initial state, so the two can be
    // compared side by side.
    auto open = p.add<XKExpandHeaderPlateView>(336, 122, 150, 24);
    open->setExpanded(true);
    auto filter = p.add<XKFilterHeaderView>(496, 122, 160, 24);
    filter->setStringValue("Filter: all parts");
    p.add<XKSearchPanelHeaderView>(666, 122, 170, 24);
    auto tab = p.add<XKImageEditPreviewModeTabView>(16, 152, 120, 22);
    tab->setTitle("Preview");
}

void borders(Page& p, ViewsPage& page) {
    p.label(16, 182, "Borders, boxes and the thumbnail area");
    p.add<XKBorder1View>(16, 200, 90, 60);
    p.add<XKBorder1DrawView>(114, 200, 90, 60);
    p.add<XKBorder4View>(212, 200, 90, 60);
    p.add<XKBorder6DrawView>(310, 200, 90, 60);
    p.add<XKBorderMainMenuView>(408, 200, 90, 60);
    p.add<XKDialogMessageBoxView>(506, 200, 90, 60);
    p.add<XKQSGUpperCommentView>(604, 200, 110, 60);
    p.add<XKQSGLowerCommentView>(722, 200, 110, 60);
    p.add<XKThumbAreaBorder1DrawView>(16, 268, 90, 60);
    p.add<XKDisplayAreaBorderDrawView>(114, 268, 90, 60);
    p.add<XKGroupBoxFrameView>(212, 268, 90, 60);
    p.add<XKPluginThumbAreaParentView>(310, 268, 90, 60);
    auto box = p.add<XKBoxView2>(418, 274, 130, 54);
    // The title spans 268 to 282 from the top while the box begins at 274, so it straddles the
    // box's upper edge. It is added after the box, to lie over the frame line.
    auto title = p.add<ui::TextField>(430, 268, 80, 14);
    title->setEditable(false);
    title->setBezeled(false);
    title->setDrawsBackground(false);
    title->setFont(gfx::Font::systemFont(10));
    title->setStringValue("Group title");
    box->setTitleField(title);
    // Ties the field's life to the returned page and not to the local pointer, which ends with
    // this function.
    page.keep.push_back(title);
    p.add<XKBoxView>(558, 274, 120, 54);
    p.add<XKBoxView4>(686, 274, 70, 54);
    p.add<XKBoxView3>(764, 274, 70, 54);
}

void icons(Page& p) {
    p.label(16, 336, "One-image views and edit icons (enabled, disabled)");
    double x = 16;
    // Hands out the current x and then moves it past a view of width w and a gap of 10: next(12)
    // answers 16 and leaves 38 for the following call. Each add below calls it once, with the same
    // width it passes on, so the order in which arguments are evaluated doesn't matter.
    auto next = [&](double w) {
        const double at = x;
        x += w + 10;
        return at;
    };
    // The tops in this row follow the heights, which keeps the centres within two points of 362:
    // 356 + 6 here, 354 + 8 for the next, 346 + 16 for the logo.
    p.add<XKResizeArrowIconView>(next(12), 356, 12, 12);
    p.add<XKArrowIcon1View>(next(16), 354, 16, 16);
    p.add<XKArrowIcon2View>(next(16), 354, 16, 16);
    p.add<XKTransferArrowIconView>(next(24), 354, 24, 16);
    p.add<XKPaperDirectionVerticalView>(next(16), 350, 16, 22);
    p.add<XKPaperDirectionHorizontalView>(next(22), 354, 22, 16);
    p.add<XKHeaderFooterPositionNumber1View>(next(14), 356, 14, 14);
    p.add<XKHeaderFooterPositionNumber2View>(next(14), 356, 14, 14);
    p.add<XKHeaderFooterNumber3View>(next(14), 356, 14, 14);
    p.add<XKCamCtrlGridAllowUpView>(next(10), 358, 10, 7);
    p.add<XKCamCtrlGridAllowDownView>(next(10), 358, 10, 7);
    p.add<XKCamCtrlAdditionalGridAllowLeftView>(next(7), 356, 7, 10);
    p.add<XKCamCtrlAdditionalGridAllowRightView>(next(7), 356, 7, 10);
    p.add<XKSeperateSliderIconLeftView>(next(16), 354, 16, 12);
    p.add<XKSeperateSliderIconRightView>(next(16), 354, 16, 12);
    p.add<XKZorLogoView>(next(148), 346, 148, 32);
    double ex = 16;
    // The pointer argument just carries the icon's type, since a generic lambda can't be called
    // with a plain template argument list; it is null and never dereferenced. The enabled icon
    // goes at ex and the disabled one 22 further right, so the first pair stands at 16 and 38 and
    // the second starts at 68.
    auto iconPair = [&](auto* tag) {
        using Icon = std::remove_pointer_t<decltype(tag)>;
        p.add<Icon>(ex, 384, 20, 24);
        auto off = p.add<Icon>(ex + 22, 384, 20, 24);
        off->setEnabled(false);
        ex += 52;
    };
    iconPair(static_cast<XKBrightnessHighIconView*>(nullptr));
    iconPair(static_cast<XKContrastHighIconView*>(nullptr));
    iconPair(static_cast<XKSaturationHighIconView*>(nullptr));
    iconPair(static_cast<XKSepiaHighIconView*>(nullptr));
    iconPair(static_cast<XKGammaLowIconView*>(nullptr));
    iconPair(static_cast<XKShadingHighIconView*>(nullptr));
    iconPair(static_cast<XKWBHighIconView*>(nullptr));
    iconPair(static_cast<XKDistortionTrapezoidLowIconView*>(nullptr));
    iconPair(static_cast<XKDistortionSkewHighIconView*>(nullptr));
    // After nine pairs ex is 16 + 9 * 52 = 484, so the sheets land at 494 and 544. Adding a pair
    // shifts them right by 52.
    p.add<XKHeaderFooterSheetView>(ex + 10, 372, 40, 52);
    p.add<XKTitleSheetViewForDVD>(ex + 60, 372, 52, 52);
}

void separators(Page& p) {
    p.label(16, 430, "Separators, dividers and fills");
    // This section has to stay left of 560, where the progress circles begin at the same height;
    // its last view ends at 544.
    p.add<XKFixedThinDividerView>(16, 448, 1, 50);
    p.add<XKBannerView>(26, 448, 40, 50);
    p.add<XKFooterSeperatorView>(76, 448, 2, 28);
    p.add<XKMovieEditFooterSeperatorView>(86, 448, 2, 28);
    p.add<XKSlideshowControlAreaSeperatorView>(96, 448, 2, 40);
    auto toolbar = p.add<XKToolbarSeperatorView>(106, 448, 2, 32);
    toolbar->setNeedsLongImage(false);
    // From here the wide, flat samples are stacked in one column at x 120, ten points apart for
    // the three lines, with the status bar beneath.
    p.add<XKMainMenuSeperatorView>(120, 452, 150, 2);
    p.add<XKOptionSeparatorView>(120, 462, 150, 2);
    p.add<XKTwoToneLineView>(120, 472, 150, 2);
    p.add<XKStausBarView>(120, 480, 150, 20);
    p.add<XKDraw1View>(280, 448, 40, 50);
    p.add<XKDraw2View>(326, 448, 40, 50);
    p.add<XKDraw3View>(372, 448, 40, 50);
    p.add<XKTransferSettingAreaBaseFillView>(418, 448, 80, 50);
    auto color = p.add<XKColorDrawView>(504, 448, 40, 50);
    color->setColor(gfx::Color::calibratedRGB(0.18, 0.44, 0.88));
}

void progress(Page& p) {
    p.label(560, 430, "Progress circles; status-bar frames");
    auto determinate = p.add<XKProgressCircleView>(560, 448, 86, 86);
    determinate->setDoubleValue(62.5);
    auto spinning = p.add<XKProgressCircleView>(656, 448, 86, 86);
    spinning->setIndeterminate(true);
    // The animation is stepped by hand, eight times, because the picture is taken without waiting
    // for a timer. It also makes the circle's position the same on each run.
    for (int i = 0; i < 8; ++i) spinning->animationTimerProc();
    for (int frame = 0; frame < 6; ++frame) {
        // Six small circles in a grid three wide and two high: frame 4 has column 1 and row 1, so
        // it goes to x 778 and top 478.
        auto status = p.add<XKStatusBarProgressCircleView>(752 + (frame % 3) * 26, 452 + (frame / 3) * 26, 16, 16);
        // Circle number n is stepped n times, so the first shows the initial state and the others
        // show successive steps.
        for (int t = 0; t < frame; ++t) status->animationTimerProc();
        // The last circle is stopped after its five steps, to show the stopped state beside the
        // running ones.
        if (frame == 5) status->stopAnimation();
    }
}

void composites(Page& p) {
    p.label(16, 506, "Small composites: button row, page buttons, sound views, clip view");
    auto row = p.add<XKButtonParentView>(16, 524, 200, 24);
    for (int i = 0; i < 3; ++i) {
        auto v = core::make<XKView>(gfx::Rect{double(i) * 10, 2, 10, 20});
        // Red rises by 0.2 per view, from 0.18 through 0.38 to 0.58, so that the three neighbours,
        // which touch at 10-point steps, can be told apart.
        v->setBackColor(gfx::Color::calibratedRGB(0.18 + 0.2 * i, 0.44, 0.88));
        row->addSubview(v);
    }
    // The row is sized again once its children are in, first to the width it already has and then
    // ten points wider, so that its resizing runs with the three views present.
    row->setFrameSize({200, 24});
    row->setFrameSize({210, 24});
    auto pages = p.add<XKQSGPageButtonView>(226, 528, 110, 16);
    // The total is set before the current number, which refers to one of those buttons.
    pages->setTotalButtonNum(4);
    pages->setCurrentButtonNo(1);
    p.add<XKSoundPanelView>(346, 516, 120, 40);
    auto level = p.add<XKSoundRecorderProgressView>(16, 560, 120, 10);
    level->setIntValue(37);
    auto lamp = p.add<XKSoundRecorderStateView>(146, 559, 12, 12);
    // The second lamp, added just below, keeps its initial state for comparison.
    lamp->setRecState(true);
    p.add<XKSoundRecorderStateView>(164, 559, 12, 12);
    p.add<XKSoundVolumeBackView>(186, 558, 60, 14);
    p.add<XKSoundVolumeGraphView>(256, 558, 60, 14);
    p.add<XKScrollBackgroundClipView>(346, 560, 120, 14);
}

void tables(Page& p, ViewsPage& page) {
    p.label(16, 582, "Table with skinned header and selection, text view");
    auto scroll = p.add<ui::ScrollView>(16, 600, 400, 108);
    scroll->setHasVerticalScroller(true);
    auto table = core::make<XKTableView>(gfx::Rect{0, 0, 385, 90});
    // The identifier links a column to the data source: Rows tests for "version" and answers a
    // part name for all else. The widths, 240 and 140, take 380 of the table's 385 points.
    auto part = core::make<ui::TableColumn>("part");
    part->setWidth(240);
    part->headerCell()->setStringValue("Part");
    auto version = core::make<ui::TableColumn>("version");
    version->setWidth(140);
    version->headerCell()->setStringValue("Version");
    table->addTableColumn(part);
    table->addTableColumn(version);
    auto rows = core::make<Rows>();
    // Rows is made here and has no place in the view tree, so the page keeps it alive until after
    // the drawing, when the table still asks it for values.
    page.keep.push_back(rows);
    table->setDataSource(rows);
    table->setGridStyleMask(ui::grid::SolidHorizontal);
    // No interface file is loaded here, so the wake-up call is made by hand, after the columns
    // exist and before the rows are loaded.
    table->awakeFromNib();
    table->reloadData();
    // Row numbers start at 0, so this selects "Lens" with version "1.0.2". It follows reloadData
    // so that the row is known to the table.
    table->selectRow(1, false);
    scroll->setDocumentView(table);
    // A text view grows to its text; the scroll view around it clips.
    auto textScroll = p.add<ui::ScrollView>(430, 600, 400, 108);
    auto text = core::make<XKTextView>(gfx::Rect{0, 0, 400, 108});
    textScroll->setDocumentView(text);
    text->setString("A skinned text view: its background, text and caret colours come from the skin.\n"
                    "Dragging can be refused; a diary text view refuses dragged files.");
}

// A toolbar button item as an interface description holds it: a skinned button and its label.
std::shared_ptr<XKToolbarButtonItemView> buttonItem(const std::string& key, const std::string& label, int tag) {
    // The item is 60 square. The button occupies 10 to 58 from the bottom and the label 0 to 12,
    // so the two overlap by 2 points.
    auto item = core::make<XKToolbarButtonItemView>(gfx::Rect{0, 0, 60, 60});
    auto button = core::make<XKButton>(gfx::Rect{0, 10, 48, 48});
    button->setSkinKey(key);
    button->setTag(tag);
    // Key and tag are set before the cell is notified.
    button->xkCell()->notifyControlIsCreated();
    auto field = core::make<ui::TextField>(gfx::Rect{0, 0, 60, 12});
    field->setEditable(false);
    field->setBezeled(false);
    field->setDrawsBackground(false);
    field->setAlignment(gfx::TextAlignment::Center);
    field->setFont(gfx::Font::systemFont(10));
    field->setStringValue(label);
    item->addSubview(button);
    item->addSubview(field);
    // Called last, because an item loaded from an interface description would likewise wake with
    // its subviews already in place.
    item->awakeFromNib();
    return item;
}

// Wakes the item after its line is added, like buttonItem. The line is 2 wide at x 3 in an item 8
// wide, which centres it.
std::shared_ptr<XKToolbarSeparatorItemView> separatorItem() {
    auto item = core::make<XKToolbarSeparatorItemView>(gfx::Rect{0, 0, 8, 58});
    item->addSubview(core::make<XKToolbarSeperatorView>(gfx::Rect{3, 18, 2, 32}));
    item->awakeFromNib();
    return item;
}

void toolbars(Page& p) {
    p.label(16, 716, "Toolbars: labels at 48 points, two buttons behind the chevron; no labels at 30 points");
    // The bar is added first, at the same left and top as the placeholder, so it forms the
    // background behind the items.
    p.add<XKToolbarView>(16, 734, 250, 62);
    auto large = p.add<XKToolbarPlaceholderView>(16, 734, 250, 58);
    large->addSubview(buttonItem("ZOR_IDI_48_BACK", "Back", 1));
    large->addSubview(buttonItem("ZOR_IDI_48_SLIDE_SHOW", "Slide show", 2));
    large->addSubview(separatorItem());
    large->addSubview(buttonItem("ZOR_IDI_48_HELP", "Help", 3));
    large->addSubview(buttonItem("ZOR_IDI_48_BACK", "Previous", 4));
    large->addSubview(buttonItem("ZOR_IDI_48_SLIDE_SHOW", "Play", 5));
    // The helpers make items at the origin, so they are spread out by index first. The separator
    // takes a 60-point slot too, and the sixth item starts at 300, past the placeholder's width of
    // 250.
    for (std::size_t i = 0; i < large->subviews().size(); ++i)
        large->subviews()[i]->setFrameOrigin({double(i) * 60, 0});
    // Runs when all items are added and spread out, and before setupToolbar, which is given the
    // width to fit them into, whether labels show, and the button size.
    large->initToolbarView();
    large->setupToolbar({0, 0, 250, 0}, std::nullopt, true, 48);

    p.add<XKToolbarView>(336, 734, 200, 40);
    auto small = p.add<XKToolbarPlaceholderView>(336, 734, 200, 53);
    small->addSubview(buttonItem("ZOR_IDI_48_BACK", "Back", 1));
    small->addSubview(buttonItem("ZOR_IDI_48_SLIDE_SHOW", "Slide show", 2));
    small->addSubview(buttonItem("ZOR_IDI_48_HELP", "Help", 3));
    for (std::size_t i = 0; i < small->subviews().size(); ++i)
        small->subviews()[i]->setFrameOrigin({double(i) * 60, 0});
    small->initToolbarView();
    // 30 points wide, the buttons draw the 30-point pictures of their keys.
    small->setupToolbar({0, 0, 200, 0}, std::nullopt, false, 30);
    // Setup may leave the placeholder with a height other than the 53 it was made with. As the
    // origin is the bottom edge, the top has to be restored to that of the bar behind it.
    p.placeTop(*small, 734);
}

void panes(Page& p) {
    p.label(16, 808, "Panes: plain, banner, plug-in, plug-in option, browse; selection boxes open and closed");
    // The five panes are 160 wide at steps of 168, which leaves gaps of 8 and ends the row at 848
    // of 860.
    auto plain = p.add<XKPanePlaceholderView>(16, 826, 160, 110);
    plain->setTitleString("Properties");
    auto banner = p.add<XKPaneBannerPlaceholderView>(184, 826, 160, 110);
    banner->setTitleString("News");
    auto plugin = p.add<XKPanePluginPlaceholderView>(352, 826, 160, 110);
    plugin->setTitleString("Plug-in");
    auto option = p.add<XKPanePluginOptionPlaceholderView>(520, 826, 160, 110);
    option->setTitleString("Options");
    auto browse = p.add<XKPaneBrowsePlaceholderView>(688, 826, 160, 110);
    browse->setTitleString("A long title that the close button cuts");

    auto open = p.add<XKPaneSelectionBoxAPlaceholderView>(16, 944, 240, 78);
    auto content = core::make<XKView>(gfx::Rect{0, 0, 240, 60});
    content->setBackColor(gfx::Color::white());
    open->addSubview(content);
    // The content view is added before the box wakes, here and for the closed box below.
    open->awakeFromNib();
    // 5 << 20 is 5242880 bytes, matching the 5 MB in the text, which is passed separately and must
    // be kept in step by hand.
    open->setItemNum(3, 5 << 20, "3 items, 5 MB");
    auto closed = p.add<XKPaneSelectionBoxBPlaceholderView>(264, 944, 240, 78);
    auto hidden = core::make<XKView>(gfx::Rect{0, 0, 240, 60});
    closed->addSubview(hidden);
    closed->awakeFromNib();
    closed->setItemNum(12, 0, "12 items waiting for the transfer to the camera");
    closed->doOpenClosePane(false);
    // Closing keeps the origin: lift the header back to where the open box's is.
    closed->setFrameOrigin({closed->frame().origin.x, closed->frame().origin.y + 60});
}

}  // namespace

ViewsPage makeViewsPage() {
    ViewsPage page;
    page.window = core::make<ui::Window>(gfx::Rect{0, 0, kWidth, kHeight}, unsigned(ui::style::Titled));
    // Without a window the page goes back empty, and the caller must test page.window before using
    // it.
    if (!page.window) return page;
    auto background = core::make<XKBackgroundView>(gfx::Rect{0, 0, kWidth, kHeight});
    page.window->setContentView(background);
    // Page works on the background view, so the views below become its subviews. The sections run
    // from top to bottom, except that progress shares its band with separators.
    Page p(background);
    plates(p);
    headers(p);
    borders(p, page);
    icons(p);
    separators(p);
    progress(p);
    composites(p);
    tables(p, page);
    toolbars(p);
    panes(p);
    return page;
}
