/// What rendered documents ask of the windows.
#pragma once

struct HText;

/// Gives the document to the view that is being loaded, if there is one.
void showInCurrentView(HText* text);
