#pragma once
// cairo's functions as the previews use them, taken from the shared library
// the first time a picture is drawn. A translation never draws one: loading
// cairo and its eighteen libraries at every start cost about 2.4 ms, a
// third of the start of a small drawing's translation.

#include <cairo-svg.h>
#include <cairo.h>

namespace zentrav {

// The functions, each under its own name.
#define ZENTRAV_CAIRO_FUNCTIONS(X)                                                                 \
    X(cairo_clip)                                                                                  \
    X(cairo_close_path)                                                                            \
    X(cairo_create)                                                                                \
    X(cairo_destroy)                                                                               \
    X(cairo_fill_preserve)                                                                         \
    X(cairo_font_extents)                                                                          \
    X(cairo_image_surface_create)                                                                  \
    X(cairo_line_to)                                                                               \
    X(cairo_matrix_init)                                                                           \
    X(cairo_move_to)                                                                               \
    X(cairo_paint)                                                                                 \
    X(cairo_rectangle)                                                                             \
    X(cairo_restore)                                                                               \
    X(cairo_save)                                                                                  \
    X(cairo_select_font_face)                                                                      \
    X(cairo_set_dash)                                                                              \
    X(cairo_set_font_size)                                                                         \
    X(cairo_set_line_cap)                                                                          \
    X(cairo_set_line_join)                                                                         \
    X(cairo_set_line_width)                                                                        \
    X(cairo_set_source_rgb)                                                                        \
    X(cairo_show_text)                                                                             \
    X(cairo_status)                                                                                \
    X(cairo_status_to_string)                                                                      \
    X(cairo_stroke)                                                                                \
    X(cairo_surface_destroy)                                                                       \
    X(cairo_surface_finish)                                                                        \
    X(cairo_surface_status)                                                                        \
    X(cairo_surface_write_to_png_stream)                                                           \
    X(cairo_svg_surface_create_for_stream)                                                         \
    X(cairo_text_extents)                                                                          \
    X(cairo_transform)

struct CairoLibrary {
#define ZENTRAV_CAIRO_POINTER(name) decltype(&::name) name = nullptr;
    ZENTRAV_CAIRO_FUNCTIONS(ZENTRAV_CAIRO_POINTER)
#undef ZENTRAV_CAIRO_POINTER
};

// The library's functions, loaded at the first call and kept for the
// process. Throws std::runtime_error when cairo or one of its functions
// cannot be loaded (the next call tries again).
const CairoLibrary& cairoLibrary();

} // namespace zentrav
