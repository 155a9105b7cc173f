// Fills the overlay's draw list with the screen widgets (by depth) and the canvases (by sorting order).
#pragma once

namespace eng {

class DrawList;
class Engine;

void paintScreenWidgets(DrawList& out, const Engine& engine);
void paintCanvases(DrawList& out, const Engine& engine);

} // namespace eng
