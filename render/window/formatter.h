/// Formatting: from a document's record file to the lines, regions and forms of one view.
#pragma once

#include "render/document/htext.h"
#include "render/window/rendering.h"

/// Formatting stops soon after this many lines.
constexpr int maxLines = 15800;

/// The most regions, and likewise forms and options, that a view takes; the rest are shown as plain text.
constexpr int maxRegions = 40000;

/// Fills an empty rendering; false, after a report, when the record file holds nothing. Esc, a shortage of
/// memory and the limit on lines end it early, and what was formatted until then stands.
bool FormatHTML(HText& document, int width, Rendering& rendering);
