// The class-wide values of the main menu that the gameplay scene, the result screens and the rewarded
// skip read. The menu's GuiManagers derives from this, so GuiManagers::Level is GuiManagers_Links::Level.
// Kept across scene loads; the class-wide reset registry restores the program-start value.
#pragma once

struct GuiManagers_Links {
    static int Level; // the chosen level; 0 until a level is chosen
    static void resetClassWideState();
};
