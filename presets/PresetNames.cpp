/*
 * Checks a name typed into the save dialog and turns it into a file in the preset folder's "User"
 * subfolder, and builds the texts of the delete, replace and write-failure dialogs. userPresetFile
 * runs problemWith first, so a name gets a file exactly when problemWith returns an empty text.
 */
#include "PresetNames.h"

namespace
{
    bool isControlCharacter (juce::juce_wchar character)
    {
        // C0 controls and DEL through the C1 range: a tab (0x09) or 0x85 counts, 0xa0 does not.
        return character < 0x20 || (character >= 0x7f && character < 0xa0);
    }

    bool hasControlCharacter (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            if (isControlCharacter (*p))
                return true;

        return false;
    }
}

juce::File PresetNames::userPresetFile (const juce::File& presetFolder, const juce::String& typedName, const juce::String& extension)
{
    if (problemWith (presetFolder, typedName, extension).isNotEmpty())
        return {};

    // Trimmed again so that the file uses the same text that problemWith checked.
    return presetFolder.getChildFile ("User").getChildFile (typedName.trim() + extension);
}

juce::String PresetNames::problemWith (const juce::File& presetFolder, const juce::String& typedName, const juce::String& extension)
{
    const auto name = typedName.trim();

    if (name.isEmpty())
        return "A preset needs a name.";

    if (name.containsAnyOf ("/\\"))
        return "A preset name cannot contain / or \\.";

    if (name.startsWithChar ('.') || name.startsWithChar ('~'))
        return "A preset name cannot start with . or ~.";

    if (hasControlCharacter (name))
        return "A preset name cannot contain control characters.";

    const auto userFolder = presetFolder.getChildFile ("User");

    // Catches any name the earlier checks let through whose file, as getChildFile resolves it,
    // would not lie directly in "User".
    if (userFolder.getChildFile (name + extension).getParentDirectory() != userFolder)
        return "This name cannot be a file name.";

    return {};
}

juce::String PresetNames::deletionQuestion (const juce::File& presetFile, const juce::File& presetFolder)
{
    return "Delete \"" + presetFile.getFileNameWithoutExtension() + "\"?\n"
         + presetFile.getRelativePathFrom (presetFolder);
}

juce::String PresetNames::replacementQuestion (const juce::File& presetFile, const juce::File& presetFolder)
{
    return "A preset named \"" + presetFile.getFileNameWithoutExtension() + "\" already exists in "
         + presetFile.getParentDirectory().getRelativePathFrom (presetFolder) + ". Replace it?";
}

juce::String PresetNames::writeFailure (const juce::String& presetName, const juce::String& reason)
{
    // A name of hundreds of characters would fill the dialog; its start tells which one it is.
    constexpr int longestShownName = 40;
    // A 50-character name shows its first 39 characters plus an ellipsis, 40 in all; one of
    // exactly 40 stays whole.
    const auto shownName = presetName.length() > longestShownName
                             ? presetName.substring (0, longestShownName - 1) + juce::String::charToString ((juce::juce_wchar) 0x2026)
                             : presetName;

    // The period is added only when missing, so "Disk full" and "Disk full." both end with one.
    return "Could not write \"" + shownName + "\": " + reason + (reason.endsWithChar ('.') ? "" : ".");
}
