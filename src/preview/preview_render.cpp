/*
 * Draws a picture of side-by-side drawings with cairo and returns it as SVG or PNG bytes.
 * renderPreview opens the surface, joins the extents of all panels into one world window and asks
 * panelView for each panel's mapping to pixels. It then passes each primitive to drawPrimitive,
 * which converts coordinates through toDevice and builds and strokes a path. Colour, dashes, clip
 * and current path live in the shared cairo context and carry over from call to call, so each
 * drawing step sets or restores what it depends on. The context must be gone before the surface is
 * finished or encoded.
 */
#include "preview/preview_render.h"

#include "preview/aci_colours.h"
#include "preview/cairo_library.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace zentrav {

namespace {

// cairo's functions: loaded when the first picture is drawn.
const CairoLibrary& cairo() {
    return cairoLibrary();
}

constexpr double ARC_TOLERANCE_PIXELS = 0.2;  // how far a chord may stray from its arc
constexpr double MIN_DASH_PATTERN_PIXELS = 3; // a finer pattern is drawn solid
constexpr double MIN_TEXT_PIXELS = 1.0;       // a lower text is drawn as its baseline
constexpr double POINT_SIZE = 2.0;            // half the cross of a point
// cairo's own stroke font: the same glyphs on every host, no font files.
constexpr const char* DRAWING_FONT = "@cairo:sans-serif";

// The stroke font has ASCII only: the drawing's signs in letters, any
// other character as "?".
std::string strokeFontText(const std::string& text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            shown += text[i++];
            continue;
        }
        // The lead byte of a UTF-8 sequence tells its length: the degree sign starts with 0xC2 and
        // takes 2 bytes, so "20°" becomes "20deg". A stray continuation byte counts as one
        // character and gives one "?".
        std::size_t size = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end of the text takes only the bytes that are left, so i stops
        // exactly at text.size().
        size = std::min(size, text.size() - i);
        const std::string character = text.substr(i, size);
        i += size;
        shown += character == "\u00B0"   ? "deg"
                 : character == "\u00B1" ? "+/-"
                 : character == "\u2300" ? "dia"
                                         : "?";
    }
    return shown;
}
constexpr double CAPTION_SIZE = 12;

// Keeps the left and top edges because that corner maps to the upper left of the drawn area: world
// y grows upward, device y downward. window() fills the members by position, so their order
// matters.
struct Extents2 {
    double width = 1;
    double height = 1;
    double minX = 0;
    double maxY = 0;
};

// The world window of extents: a point or a line without width still gets
// a window of some size.
Extents2 window(const PreviewExtents& extents) {
    // Nothing to show gives the unit square from (0, 0) to (1, 1), so panelView has a size to
    // divide by.
    if (extents.empty) {
        return {1, 1, 0, 1};
    }
    double minX = extents.minX;
    double maxX = extents.maxX;
    double minY = extents.minY;
    double maxY = extents.maxY;
    double side = std::max(maxX - minX, maxY - minY);
    // Written as a negation so that a NaN side also takes this branch.
    if (!(side > 0) || !std::isfinite(side)) {
        // The substitute side grows with the coordinates, so that adding half of it still changes
        // a large number. A point at (5000000, 0) gets max(1, 5, 0) = 5, a window reaching 2.5 to
        // each side.
        side = std::max({1.0, std::abs(minX) * 1e-6, std::abs(minY) * 1e-6});
        minX -= side / 2;
        maxX += side / 2;
        minY -= side / 2;
        maxY += side / 2;
    }
    const double pad = side * PREVIEW_VIEW_PADDING;
    return {maxX - minX + 2 * pad, maxY - minY + 2 * pad, minX - pad, maxY + pad};
}

struct CairoDeleter {
    void operator()(cairo_t* context) const { cairo().cairo_destroy(context); }
    void operator()(cairo_surface_t* surface) const { cairo().cairo_surface_destroy(surface); }
};
using Context = std::unique_ptr<cairo_t, CairoDeleter>;
using Surface = std::unique_ptr<cairo_surface_t, CairoDeleter>;

// The write callback for both formats: closure is the std::string that collects the output, and
// cairo may call it many times with successive pieces.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void setColour(cairo_t* cr, int number) {
    const Rgb colour = paperColour(number);
    cairo().cairo_set_source_rgb(cr, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
}

struct Device {
    double x = 0;
    double y = 0;
};

// For left 16, minX -2 and scale 5, x = 8 lands at 16 + 10 * 5 = 66. The y term is subtracted from
// maxY to turn the axis over.
Device toDevice(const PreviewView& view, PreviewPoint p) {
    return {view.left + (p.x - view.minX) * view.scale, view.top + (view.maxY - p.y) * view.scale};
}

// The dashes of a line type in pixels, or none (solid) where the pattern is
// missing or too fine to show.
void setDashes(cairo_t* cr,
               const PreviewDrawing& drawing,
               const PreviewPrimitive& primitive,
               double scale) {
    // Solid is set first, so every early return below leaves a solid line instead of the dashes of
    // the primitive drawn before.
    cairo().cairo_set_dash(cr, nullptr, 0, 0);
    cairo().cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    if (primitive.lineType < 0 ||
        static_cast<std::size_t>(primitive.lineType) >= drawing.lineTypes.size()) {
        return;
    }
    const std::vector<double>& pattern =
        drawing.lineTypes[static_cast<std::size_t>(primitive.lineType)].pattern;
    std::vector<double> dashes;
    double total = 0;
    for (const double length : pattern) {
        // The sign is dropped because cairo takes on and off from the position in the list and
        // rejects negative lengths. The pattern {12, -6} at line type scale 1 and view scale 0.5
        // gives 6 on, 3 off.
        const double pixels = std::abs(length) * primitive.lineTypeScale * scale;
        if (!std::isfinite(pixels)) {
            return;
        }
        dashes.push_back(pixels);
        total += pixels;
    }
    // An even count keeps each entry on or off in every repeat: {6, 3, 6} becomes {6, 3, 6, 6}.
    // The copy is not added to total.
    if (dashes.size() % 2 == 1) {
        dashes.push_back(dashes.back()); // cairo alternates on and off from the first
    }
    // A pattern that begins with a gap would come out inverted, as cairo starts with the pen down,
    // so it is drawn solid. The empty test must stay before front().
    if (total < MIN_DASH_PATTERN_PIXELS || pattern.empty() || pattern.front() < 0) {
        return;
    }
    // With round caps a dash of length zero shows as a dot; with butt caps it would be invisible.
    cairo().cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo().cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
}

// Only adds to the current path; the caller strokes or fills it, which also clears it for the next
// primitive.
void tracePoints(cairo_t* cr,
                 const PreviewView& view,
                 const PreviewPoint* points,
                 std::size_t count,
                 bool closed) {
    for (std::size_t k = 0; k < count; ++k) {
        const Device d = toDevice(view, points[k]);
        if (k == 0) {
            cairo().cairo_move_to(cr, d.x, d.y);
        } else {
            cairo().cairo_line_to(cr, d.x, d.y);
        }
    }
    if (closed) {
        cairo().cairo_close_path(cr);
    }
}

// A text: its baseline and up vectors in device pixels set the glyphs'
// matrix, the font sized so a capital stands one text height tall.
void drawText(cairo_t* cr,
              const PreviewView& view,
              const PreviewDrawing& drawing,
              const PreviewPrimitive& text) {
    const std::string content = strokeFontText(drawing.texts[text.text]);
    const Device origin = toDevice(view, text.centre);
    // The vectors are scaled but not shifted, and their y is negated because device y points down.
    const double ux = text.u.x * view.scale;
    const double uy = -text.u.y * view.scale;
    const double vx = text.v.x * view.scale;
    const double vy = -text.v.y * view.scale;
    const double height = std::hypot(vx, vy);
    // Near zero when the two vectors are almost parallel or tiny. Such a matrix cannot be
    // inverted, and cairo would put the whole context into an error state, failing the picture.
    const double determinant = ux * vy - uy * vx;
    if (height < MIN_TEXT_PIXELS || std::abs(determinant) < 1e-3) {
        // Too small to read: a stroke along where it would stand.
        cairo().cairo_move_to(cr, origin.x, origin.y);
        // Each character is taken as 0.8 of the baseline vector: 10 characters with ux = 3 give a
        // stroke 24 pixels long. It starts at the origin whatever the alignment.
        cairo().cairo_line_to(cr, origin.x + ux * 0.8 * static_cast<double>(content.size()),
                              origin.y + uy * 0.8 * static_cast<double>(content.size()));
        cairo().cairo_stroke(cr);
        return;
    }
    cairo().cairo_save(cr);
    cairo_matrix_t matrix;
    // Text space: x along the baseline, y down (against the up vector).
    cairo().cairo_matrix_init(&matrix, ux, uy, -vx, -vy, origin.x, origin.y);
    // For level text 10 pixels high, ux = 10 and vy = -10: text point (1, 0) lands 10 pixels to
    // the right and (0, -1) 10 pixels above the origin.
    cairo().cairo_transform(cr, &matrix);
    cairo().cairo_select_font_face(cr, DRAWING_FONT, CAIRO_FONT_SLANT_NORMAL,
                                   CAIRO_FONT_WEIGHT_NORMAL);
    // Measured at size 1 to find the font's proportion: a capital 0.7 high gives size 1 / 0.7,
    // about 1.43, and then stands exactly one unit, one text height, tall.
    cairo().cairo_set_font_size(cr, 1);
    cairo_text_extents_t capital;
    cairo().cairo_text_extents(cr, "H", &capital);
    const double size = capital.height > 0 ? 1 / capital.height : 1;
    cairo().cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    // Has to follow the final font size, since the alignment below uses this advance.
    cairo().cairo_text_extents(cr, content.c_str(), &extents);
    cairo_font_extents_t font;
    cairo().cairo_font_extents(cr, &font);
    const double x = text.align == TextAlign::Left     ? 0
                     : text.align == TextAlign::Centre ? -extents.x_advance / 2
                                                       : -extents.x_advance;
    // Positive y moves the text down: 1 puts the capitals' tops at the origin, 0.5 their middle.
    // Bottom lifts the baseline by the descent so that descenders stay above the origin.
    const double y = text.baseline == TextBaseline::Bottom   ? -font.descent
                     : text.baseline == TextBaseline::Middle ? 0.5
                     : text.baseline == TextBaseline::Top    ? 1
                                                             : 0;
    cairo().cairo_move_to(cr, x, y);
    cairo().cairo_show_text(cr, content.c_str());
    cairo().cairo_restore(cr);
}

void drawPrimitive(cairo_t* cr,
                   const PreviewView& view,
                   const PreviewDrawing& drawing,
                   const PreviewPrimitive& primitive) {
    setColour(cr, primitive.colour);
    switch (primitive.kind) {
    case PrimitiveKind::Path:
        setDashes(cr, drawing, primitive, view.scale);
        tracePoints(cr, view, drawing.points.data() + primitive.first, primitive.count,
                    primitive.closed);
        cairo().cairo_stroke(cr);
        break;
    case PrimitiveKind::Fill:
        cairo().cairo_set_dash(cr, nullptr, 0, 0);
        tracePoints(cr, view, drawing.points.data() + primitive.first, primitive.count, true);
        // The path is kept for the stroke that follows; a plain fill would clear it.
        cairo().cairo_fill_preserve(cr);
        cairo().cairo_stroke(cr); // a solid without area still shows as its outline
        break;
    case PrimitiveKind::Arc: {
        setDashes(cr, drawing, primitive, view.scale);
        // The tolerance is converted to world units, 0.2 / 5 = 0.04 at scale 5, so arcs look
        // equally smooth at any scale.
        const std::vector<PreviewPoint> points =
            arcPoints(primitive, ARC_TOLERANCE_PIXELS / view.scale);
        tracePoints(cr, view, points.data(), points.size(), false);
        cairo().cairo_stroke(cr);
        break;
    }
    case PrimitiveKind::Text:
        cairo().cairo_set_dash(cr, nullptr, 0, 0);
        drawText(cr, view, drawing, primitive);
        break;
    case PrimitiveKind::Point: {
        cairo().cairo_set_dash(cr, nullptr, 0, 0);
        const Device d = toDevice(view, primitive.centre);
        // The cross has a fixed size in pixels, so a point stays visible however small the scale.
        cairo().cairo_move_to(cr, d.x - POINT_SIZE, d.y);
        cairo().cairo_line_to(cr, d.x + POINT_SIZE, d.y);
        cairo().cairo_move_to(cr, d.x, d.y - POINT_SIZE);
        cairo().cairo_line_to(cr, d.x, d.y + POINT_SIZE);
        cairo().cairo_stroke(cr);
        break;
    }
    }
}

// A length of 1, 2 or 5 times a power of ten, at most limit.
double roundLength(double limit) {
    // The limit must be positive and finite, which drawScaleBar checks. For 37 the power is 10; 50
    // is too long, so the result is 20.
    const double power = std::pow(10.0, std::floor(std::log10(limit)));
    for (const double step : {5.0, 2.0, 1.0}) {
        if (step * power <= limit) {
            return step * power;
        }
    }
    // Reached when even one times power exceeds limit, which rounding in log10 and pow can cause.
    return power;
}

void drawCaption(cairo_t* cr, double x, double y, const std::string& text) {
    cairo().cairo_select_font_face(cr, DRAWING_FONT, CAIRO_FONT_SLANT_NORMAL,
                                   CAIRO_FONT_WEIGHT_NORMAL);
    cairo().cairo_set_font_size(cr, CAPTION_SIZE);
    cairo().cairo_move_to(cr, x, y);
    cairo().cairo_show_text(cr, strokeFontText(text).c_str());
}

void drawScaleBar(cairo_t* cr, const PreviewView& view, double panelWidth, double x, double y) {
    // The bar may take a quarter of the panel: 800 pixels at scale 5 allow 40 world units, which
    // roundLength keeps to 20, drawn 100 pixels long.
    const double limit = panelWidth / 4 / view.scale;
    if (!(limit > 0) || !std::isfinite(limit)) {
        return;
    }
    const double length = roundLength(limit);
    const double pixels = length * view.scale;
    cairo().cairo_set_source_rgb(cr, 0, 0, 0);
    cairo().cairo_set_dash(cr, nullptr, 0, 0);
    cairo().cairo_move_to(cr, x, y - 4);
    cairo().cairo_line_to(cr, x, y);
    cairo().cairo_line_to(cr, x + pixels, y);
    cairo().cairo_line_to(cr, x + pixels, y - 4);
    cairo().cairo_stroke(cr);
    char label[64];
    std::snprintf(label, sizeof label, "%g", length);
    drawCaption(cr, x + pixels + 6, y, label);
}

} // namespace

// Two panels in a 1200 by 900 picture are each (1200 - 32 - 16) / 2 = 576 wide and 900 - 32 - 40 =
// 828 high. renderPreview computes the same panel width for its clip and frame, so the two
// formulas must change together.
PreviewView panelView(const PreviewExtents& extents, int width, int height, int index, int count) {
    count = std::max(count, 1);
    const double panelWidth =
        static_cast<double>(width - 2 * PREVIEW_MARGIN - (count - 1) * PREVIEW_PANEL_GAP) / count;
    const double panelHeight =
        static_cast<double>(height - 2 * PREVIEW_MARGIN - PREVIEW_CAPTION_BAND);
    const Extents2 world = window(extents);
    PreviewView view;
    // The smaller ratio lets the whole window fit. A picture 64 high leaves 64 - 32 - 40 = -8 for
    // the panel; the lower bound keeps the scale positive, as other code divides by it.
    view.scale = std::max(std::min(panelWidth / world.width, panelHeight / world.height), 1e-300);
    view.minX = world.minX;
    view.maxY = world.maxY;
    // Half of the unused space goes before the window, on each axis, which centres it in the
    // panel.
    view.left = PREVIEW_MARGIN + index * (panelWidth + PREVIEW_PANEL_GAP) +
                (panelWidth - world.width * view.scale) / 2;
    view.top = PREVIEW_MARGIN + (panelHeight - world.height * view.scale) / 2;
    return view;
}

std::string renderPreview(const PreviewPicture& picture, ImageFormat format) {
    const int width = std::clamp(picture.width, PREVIEW_MIN_SIZE, PREVIEW_MAX_SIZE);
    const int height = std::clamp(picture.height, PREVIEW_MIN_SIZE, PREVIEW_MAX_SIZE);
    // Declared before the surface so that it outlives it: if an exception unwinds, destroying an
    // unfinished SVG surface can still write into this string.
    std::string bytes;
    Surface surface(
        format == ImageFormat::Svg
            ? cairo().cairo_svg_surface_create_for_stream(appendBytes, &bytes, width, height)
            : cairo().cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    // cairo returns an error surface rather than null when creation fails, so the status has to be
    // asked for.
    if (cairo().cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(
            cairo().cairo_status_to_string(cairo().cairo_surface_status(surface.get())));
    }
    {
        Context cr(cairo().cairo_create(surface.get()));
        cairo().cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo().cairo_paint(cr.get());
        cairo().cairo_set_line_width(cr.get(), PREVIEW_LINE_WIDTH);
        cairo().cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);

        PreviewExtents extents;
        // One window for all panels gives equal coordinates the same place in each. Every panel
        // must have its drawing set, as the pointer is dereferenced here.
        for (const PreviewPanel& panel : picture.panels) {
            extents = unionOf(extents, panel.drawing->extents);
        }
        const int count = static_cast<int>(picture.panels.size());
        const double panelWidth =
            static_cast<double>(width - 2 * PREVIEW_MARGIN - (count - 1) * PREVIEW_PANEL_GAP) /
            std::max(count, 1);
        const double panelBottom = height - PREVIEW_MARGIN - PREVIEW_CAPTION_BAND;
        for (int index = 0; index < count; ++index) {
            const PreviewPanel& panel = picture.panels[static_cast<std::size_t>(index)];
            const PreviewView view = panelView(extents, width, height, index, count);
            const double panelLeft = PREVIEW_MARGIN + index * (panelWidth + PREVIEW_PANEL_GAP);
            // A clip can only be narrowed, so the saved state is what lets the frame, the caption
            // and the next panel draw outside this one.
            cairo().cairo_save(cr.get());
            cairo().cairo_rectangle(cr.get(), panelLeft, PREVIEW_MARGIN, panelWidth,
                                    panelBottom - PREVIEW_MARGIN);
            cairo().cairo_clip(cr.get());
            for (const PreviewPrimitive& primitive : panel.drawing->primitives) {
                drawPrimitive(cr.get(), view, *panel.drawing, primitive);
            }
            cairo().cairo_restore(cr.get());
            cairo().cairo_set_source_rgb(cr.get(), 0.8, 0.8, 0.8);
            cairo().cairo_set_dash(cr.get(), nullptr, 0, 0);
            // The half pixel centres the one-pixel line on whole pixels when panelLeft is whole,
            // just outside the clipped area.
            cairo().cairo_rectangle(cr.get(), panelLeft - 0.5, PREVIEW_MARGIN - 0.5, panelWidth + 1,
                                    panelBottom - PREVIEW_MARGIN + 1);
            cairo().cairo_stroke(cr.get());
            cairo().cairo_set_source_rgb(cr.get(), 0.2, 0.2, 0.2);
            drawCaption(cr.get(), panelLeft, panelBottom + 16, panel.caption);
            // One bar is enough because all panels share the same scale.
            if (index == 0) {
                drawScaleBar(cr.get(), view, panelWidth, panelLeft, panelBottom + 34);
            }
        }
        cairo().cairo_set_source_rgb(cr.get(), 0.2, 0.2, 0.2);
        cairo().cairo_select_font_face(cr.get(), DRAWING_FONT, CAIRO_FONT_SLANT_NORMAL,
                                       CAIRO_FONT_WEIGHT_NORMAL);
        cairo().cairo_set_font_size(cr.get(), CAPTION_SIZE);
        cairo_text_extents_t title;
        const std::string shownTitle = strokeFontText(picture.title);
        cairo().cairo_text_extents(cr.get(), shownTitle.c_str(), &title);
        // Moving left by the advance ends the title at the right margin. Its baseline, height -
        // 22, is the same as the scale bar's.
        cairo().cairo_move_to(cr.get(), width - PREVIEW_MARGIN - title.x_advance,
                              height - PREVIEW_MARGIN - 6);
        cairo().cairo_show_text(cr.get(), shownTitle.c_str());
        // An error stays in the context and makes later drawing calls do nothing, so this one
        // check covers all the drawing above.
        if (cairo().cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
            throw std::runtime_error(
                cairo().cairo_status_to_string(cairo().cairo_status(cr.get())));
        }
    }
    if (format == ImageFormat::Png) {
        const cairo_status_t status =
            cairo().cairo_surface_write_to_png_stream(surface.get(), appendBytes, &bytes);
        if (status != CAIRO_STATUS_SUCCESS) {
            throw std::runtime_error(cairo().cairo_status_to_string(status));
        }
    } else {
        // The SVG output is complete only after this call, so it must come before the return. The
        // surface's later destruction then writes nothing more to bytes.
        cairo().cairo_surface_finish(surface.get());
    }
    return bytes;
}

} // namespace zentrav
