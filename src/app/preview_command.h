#pragma once
// The preview forms of the command line: a picture of a drawing as this
// program understands it, drawn from the DXF the translation writes.
//
//   zentrav --preview OUT.svg|OUT.png [options] [--size WxH] SOURCE
//   zentrav --preview-both OUT.svg|OUT.png [options] [--size WxH] SOURCE
//
// A DXF source is drawn from its own entities; a TARN source from the DXF
// it translates to (in a private temporary directory). --preview-both puts
// the source and its translation side by side at the same scale, with the
// entity counts under each: a DXF source beside its TARN target (drawn
// from the DXF that TARN translates back to with the default options), a
// TARN source (drawn from its DXF) beside that DXF target, the counts then
// the statements read and the entities written. The options are those of
// --tarn-to-dxf for a TARN source and of --dxf-to-tarn for a DXF source.

#include "app/command_line.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zentrav {

constexpr std::string_view PREVIEW_USAGE =
    "       zentrav --preview OUT.svg|OUT.png [options] [--size WxH] SOURCE\n"
    "       zentrav --preview-both OUT.svg|OUT.png [options] [--size WxH] SOURCE";

// True when the arguments (without the program name) ask for a preview.
bool isPreviewCommand(const std::vector<std::string>& arguments);

// The two translations with their options given, as the scriptable
// command line runs them.
struct PreviewTranslations {
    TarnToDxfEntry tarnToDxf;
    DxfToTarnEntry dxfToTarn;
};

// Runs a preview command: writes OUT (under a temporary name beside it,
// renamed when complete), one line "SOURCE -> OUT: N primitives drawn" on out,
// the translation's numbered messages and any failure on err. Returns
// STATUS_COMPLETED, STATUS_FILE_FAILED or STATUS_BAD_COMMAND_LINE.
int runPreviewCommand(const std::vector<std::string>& arguments,
                      const PreviewTranslations& translations,
                      std::ostream& out,
                      std::ostream& err);

// The DXF text a TARN file (a host path) translates to with the default
// options, made in a private temporary directory; empty when the
// translation fails. Its messages are dropped.
std::string tarnFileAsDxf(const std::string& tarnPath, const TarnToDxfEntry& translate);

} // namespace zentrav
