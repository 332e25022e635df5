/*
 * Shows the current preset name with a chevron and, on a press, opens the preset menu as a
 * temporary desktop window below it, with an optional dimmed overlay over overlayParent. The menu
 * is made once and reused, and each opening hands it the categories, the current index and a new
 * selection callback. While the menu is open, a timer polls the pointer source and closes
 * everything on a new press outside the menu, its open list and this field. The pointer source
 * must be set before the first opening, because both the menu and the timer read it.
 */
#include "ModernPresetSelector.h"

#include "BrowserWindows.h"
#include "PresetBrowserLook.h"

ModernPresetSelector::ModernPresetSelector()
{
    // A V shape 40 wide and 12 deep; paint scales it into a 20 by 8 box and keeps its proportions.
    chevron.startNewSubPath (0.0f, 0.0f);
    chevron.lineTo (20.0f, 12.0f);
    chevron.lineTo (40.0f, 0.0f);
}

ModernPresetSelector::~ModernPresetSelector()
{
    stopTimer();
    hideMenu();
}

void ModernPresetSelector::setPointerSource (PointerSource& source)
{
    pointer = &source;

    // A menu made earlier would otherwise keep the old source; a menu made later takes the new one
    // in showMenu.
    if (menu != nullptr)
        menu->subMenu->setPointerSource (source);
}

//==============================================================================
void ModernPresetSelector::showMenu()
{
    if (onMenuOpening)
        onMenuOpening();

    if (overlayParent != nullptr)
    {
        // Each opening gets a fresh overlay, and moving it into overlay destroys the one from an
        // earlier opening.
        auto newOverlay = std::make_unique<DimmedOverlay2>();
        newOverlay->setAlwaysOnTop (true);
        newOverlay->setBounds (0, 0, overlayParent->getWidth(), overlayParent->getHeight());
        newOverlay->onClick = [this] { hideMenu(); };
        overlayParent->addAndMakeVisible (*newOverlay);
        overlay = std::move (newOverlay);
    }

    if (menu == nullptr)
    {
        // The menu is made on the first opening only, so onMenuCreated runs once and later
        // openings reuse this menu.
        menu = std::make_unique<ModernPresetMenu>();
        menu->subMenu->setPointerSource (*pointer);
        menu->onCloseRequested = [this] { hideMenu(); };

        if (onMenuCreated)
            onMenuCreated();
    }

    // The preset loads before the windows close.
    menu->setOnPresetSelected ([this] (int flatIndex)
    {
        if (onPresetSelected)
            onPresetSelected (flatIndex);

        hideMenu();
    });

    menu->setCategories (categories, currentIndex);
    menu->autoExpandCurrentCategory();

    const auto field = getScreenBounds();
    menu->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    menu->setVisible (true);
    // The menu keeps its own size and is placed at the field's left edge, 5 pixels below its
    // screen bounds; it was added to the desktop first, so these are screen coordinates.
    menu->setBounds (field.getX(), field.getBottom() + 5, menu->getWidth(), menu->getHeight());
    menu->setAlwaysOnTop (true);
    menu->toFront (true);

    // Posted after the current category's list has opened and taken the keyboard. That list
    // keeps it, so that Up, Down and Return act in it at once; without an open list the menu
    // takes the keyboard.
    juce::MessageManager::callAsync ([safeMenu = juce::Component::SafePointer<ModernPresetMenu> (menu.get())]
                                     {
                                         // The safe pointer turns null if the menu is deleted
                                         // before this message arrives; a menu hidden in the
                                         // meantime is left alone.
                                         if (safeMenu == nullptr || ! safeMenu->isVisible())
                                             return;

                                         if (auto& list = *safeMenu->subMenu; list.isVisible())
                                         {
                                             list.grabKeyboardFocus();
                                         }
                                         else
                                         {
                                             safeMenu->grabKeyboardFocus();

                                             if (safeMenu->hoveredIndex < 0)
                                                 safeMenu->focusGained (juce::Component::focusChangedDirectly);
                                         }

                                         juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
                                     });

    // The timer stops itself once the menu is gone or hidden.
    startTimer (watchInterval);
}

void ModernPresetSelector::hideMenu()
{
    stopTimer();
    overlay.reset();

    // Once the menu is hidden, a further call only stops the timer and drops the overlay.
    if (menu != nullptr && menu->isVisible())
    {
        menu->closeSubMenu();
        BrowserWindows::close (*menu);
    }
}

//==============================================================================
bool ModernPresetSelector::isInsideBrowser (juce::Point<int> screenPosition) const
{
    // Only timerCallback calls this, after it has checked that menu exists.
    const auto& list = *menu->subMenu;

    // The field counts as inside, so a press on it does not hide the menu; its mouseDown opens the
    // menu again instead.
    return menu->getScreenBounds().contains (screenPosition)
        || getScreenBounds().contains (screenPosition)
        || (list.isVisible() && list.getScreenBounds().contains (screenPosition));
}

void ModernPresetSelector::timerCallback()
{
    if (menu == nullptr || ! menu->isVisible())
    {
        stopTimer();
        return;
    }

    // A press counts once, at the first tick that sees it held.
    if (pointer->isButtonDown())
    {
        // Because mouseWasDown carries across ticks, a button held over many ticks hides the menu
        // at most once. The press that opened the menu lies on this field, so its first tick finds
        // it inside.
        if (! mouseWasDown && ! isInsideBrowser (pointer->getScreenPosition()))
            hideMenu();

        mouseWasDown = true;
    }
    else
    {
        mouseWasDown = false;
    }
}

//==============================================================================
void ModernPresetSelector::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void ModernPresetSelector::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void ModernPresetSelector::mouseDown (const juce::MouseEvent&)
{
    showMenu();
}

void ModernPresetSelector::paint (juce::Graphics& g)
{
    const auto width = getWidth(), height = getHeight();

    g.setColour (juce::Colour (0xFF1E1E1E));
    g.fillRect (getLocalBounds());

    g.setFont (font.withHeight (24.0f));
    g.setColour (PresetBrowserLook::whiteStrong);
    // With a width of 200, the text box starts at x 10 and is 155 wide, ending 5 pixels before the
    // chevron box at 170. The jmax calls keep the width at zero on a field narrower than 45.
    g.drawText (displayText, juce::Rectangle<int> (10, 0, juce::jmax (0, juce::jmax (0, width - 10) - 35), height),
                juce::Justification::centredLeft, true);

    // A box 20 by 8, 10 pixels in from the right edge and centred on height / 2.
    const auto chevronBox = juce::Rectangle<float> ((float) (width - 30), (float) (height / 2 - 4), 20.0f, 8.0f);
    g.setColour (PresetBrowserLook::whiteMedium);
    g.strokePath (chevron, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                  chevron.getTransformToScaleToFit (chevronBox, true, juce::Justification::centred));
}
