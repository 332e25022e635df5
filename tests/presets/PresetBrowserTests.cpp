// The whole browser in an editor-like window on screen: opening over the dimmed editor, where
// the windows go, every way of closing it, picks and hearts from the list, and its pictures.

#include "support/BrowserTestSupport.h"

#include "presets/ModernPresetSelectorWrapper.h"

using namespace BrowserTest;

namespace
{
    /** The style a window was put on the desktop with; the framework adds its own flag for
        windows that are not opaque.
    */
    int windowStyleOf (juce::Component& window)
    {
        // Callers assert isOnDesktop first, because getPeer returns nullptr when neither the
        // component nor a parent has a window on the desktop, and the result is dereferenced here.
        // Masking the flag lets a test compare with windowIsTemporary alone, whatever the window's
        // opacity.
        return window.getPeer()->getStyleFlags() & ~juce::ComponentPeer::windowIsSemiTransparent;
    }

    /** Stands in for the editor: a dark window with the preset bar at its design place, scaled. */
    class FakeEditor final : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override
        {
            // The whole window gets the body colour, and the black strip below stands for the bar
            // that the preset field sits in.
            g.fillAll (juce::Colour (0xFF2B2724));
            g.setColour (juce::Colours::black);
            // The strip is 62 design pixels tall times the scale: 62 × 0.75 = 46.5 pixels. That
            // covers the field's scaled span from 12 to 34.5 down.
            g.fillRect (0.0f, 0.0f, (float) getWidth(), 62.0f * scale);
        }

        // Must match the transform given to the wrapper in SetUp, since the strip and the field
        // share this factor. The geometry test expects 0.75.
        float scale = 0.75f;
    };

    class Browser : public PresetFolderTest
    {
    protected:
        void SetUp() override
        {
            PresetFolderTest::SetUp();

            // Eighteen files: two at the top, three in "User", three in "Mastering" and ten in
            // "Tape". Later tests rely on these counts, such as the three rows of "User" and the
            // ten rows of "Tape".
            add ({ "Clean.rcp", "Warm.rcp", "User/Mine.rcp", "User/Vocal.rcp", "User/Drums.rcp",
                   "Mastering/Glue.rcp", "Mastering/Loud.rcp", "Mastering/Wide.rcp",
                   "Tape/Cassette.rcp", "Tape/Reel.rcp", "Tape/Broadcast.rcp", "Tape/Lo-Fi Dusty Old Machine With A Long Name.rcp",
                   "Tape/Hot.rcp", "Tape/Cold.rcp", "Tape/Echo.rcp", "Tape/Flutter.rcp", "Tape/Saturated.rcp", "Tape/Worn.rcp" });
            startManager();
            // The current preset is "Vocal", which makes "User" the category that open() expands.
            setNameAndFlag ("Vocal", false);

            // With its top-left at (100, 100), this size makes the editor span 100–925 across and
            // 100–739 down on screen. That is why (5, 900) counts as outside everything in the
            // watcher tests.
            editor.setSize (825, 639);
            // Each load the wrapper reports goes into the log, so tests can check whether a load
            // and a change happened, and in what order.
            wrapper = std::make_unique<ModernPresetSelectorWrapper> (manager.get(), [this] { log.add ("loaded"); });
            // Stopped so that it cannot tick between the test's steps.
            wrapper->stopTimer();
            wrapper->onPresetChanged = [this] { log.add ("changed"); };
            editor.addAndMakeVisible (*wrapper);
            // The design rectangle. With the scale transform below, the field lands on screen at
            // 100 + 331 × 0.75 = 348.25 across and 100 + 16 × 0.75 = 112 down, 195 by 22.5 in
            // size.
            wrapper->setBounds (331, 16, 260, 30);
            wrapper->setTransform (juce::AffineTransform::scale (editor.scale));
            // The dimming overlay goes into the editor. With no parent set, opening makes no
            // overlay.
            selector().overlayParent = &editor;
            // The watcher reads this scripted pointer instead of the real mouse. Tests set its
            // position and button, then call timerCallback for one tick.
            selector().setPointerSource (pointer);

            // The editor needs a window on the desktop so that the screen positions of the field,
            // the menu and the list can be measured.
            editor.addToDesktop (0);
            editor.setTopLeftPosition (100, 100);
            editor.setVisible (true);
        }

        void TearDown() override
        {
            // The wrapper goes first, while the editor it was added to is still on the desktop.
            wrapper.reset();
            editor.removeFromDesktop();
            PresetFolderTest::TearDown();
        }

        // list() reaches through selector().menu, so list() and menu() may only be used once an
        // open has created the menu.
        ModernPresetSelector& selector()  { return wrapper->selector; }
        ModernPresetMenu& menu()          { return *selector().menu; }
        PresetSubMenu& list()             { return *selector().menu->subMenu; }

        /** A press on the name field, then every step the opening posted. */
        void open()
        {
            // (20, 15) is in the selector's own unscaled coordinates, inside its 260 by 30 field.
            selector().mouseDown (mouseAt (selector(), 20.0f, 15.0f));
            ASSERT_NE (selector().menu, nullptr);
            // The opening posts steps that only run from the message loop. Running them here
            // completes the browser before the test goes on.
            ASSERT_TRUE (runPendingMessages());
            // The list's own timer is stopped so that it cannot tick between the test's steps.
            list().stopTimer();
        }

        bool isClosed()
        {
            // Closed means no overlay and a stopped watcher. The menu object may outlive a close,
            // but then neither it nor its list may be visible or on the desktop.
            return selector().overlay == nullptr
                && ! selector().isTimerRunning()
                && (selector().menu == nullptr
                    || (! menu().isVisible() && ! menu().isOnDesktop() && ! list().isVisible() && ! list().isOnDesktop()));
        }

        juce::Point<int> centreOf (juce::Component& c)  { return c.getScreenBounds().getCentre(); }

        juce::Point<int> screenPointOfListRow (int row)
        {
            return list().getScreenPosition() + juce::Point<int> (60, list().padding + row * list().itemHeight + 10);
        }

        int categoryIndex (const juce::String& name)
        {
            const auto& categories = menu().categories;

            for (size_t i = 0; i < categories.size(); ++i)
                if (categories[i].name == name)
                    return (int) i;

            // -1 when no category has that name.
            return -1;
        }

        juce::StringArray categoryNames (const std::vector<ModernPresetMenu::CategoryItem>& categories)
        {
            juce::StringArray names;

            for (const auto& c : categories)
                names.add (c.name);

            return names;
        }

        juce::StringArray listNames()
        {
            juce::StringArray names;

            for (const auto& item : list().items)
                names.add (item.name);

            return names;
        }

        FakeEditor editor;
        std::unique_ptr<ModernPresetSelectorWrapper> wrapper;
        ScriptedPointer pointer;
        juce::StringArray log;
    };
}

TEST_F (Browser, OpensBelowTheFieldOverTheDimmedEditorWithTheCurrentCategoryOpen)
{
    open();

    // The field sits at the design rectangle scaled by 0.75 inside the window at (100, 100).
    const auto field = selector().getScreenBounds();
    // One pixel of tolerance covers rounding of scaled edges, such as 348.25 for the left edge.
    EXPECT_NEAR (field.getX(), 100 + 331 * 0.75, 1.0);
    EXPECT_NEAR (field.getY(), 100 + 16 * 0.75, 1.0);
    EXPECT_NEAR (field.getWidth(), 260 * 0.75, 1.0);
    EXPECT_NEAR (field.getHeight(), 30 * 0.75, 1.0);

    auto* overlay = selector().overlay.get();
    ASSERT_NE (overlay, nullptr);
    // The overlay is a child of the editor covering all of it and staying above the editor's other
    // children, so presses anywhere on the editor reach it.
    EXPECT_EQ (overlay->getParentComponent(), &editor);
    EXPECT_EQ (overlay->getBounds(), editor.getLocalBounds());
    EXPECT_TRUE (overlay->isAlwaysOnTop());
    EXPECT_TRUE (overlay->isVisible());
    EXPECT_FLOAT_EQ (overlay->alpha, 0.6f);

    // Categories: "Clean", "Default", "Warm", "User", "Mastering", "Tape".
    ASSERT_TRUE (menu().isOnDesktop());
    EXPECT_TRUE (menu().isVisible());
    EXPECT_TRUE (menu().isAlwaysOnTop());
    EXPECT_EQ (windowStyleOf (menu()), juce::ComponentPeer::windowIsTemporary);
    // The menu sits 5 pixels below the field and is 270 wide. Its height is 50 plus 38 per
    // category: 50 + 38 × 6 = 278 for six categories.
    EXPECT_EQ (menu().getScreenBounds(), juce::Rectangle<int> (field.getX(), field.getBottom() + 5, 270, 50 + 38 * 6));

    EXPECT_TRUE (selector().isTimerRunning());
    // The watcher ticks every 50 ms while the browser is open.
    EXPECT_EQ (selector().getTimerInterval(), 50);

    // "Vocal" is in "User", the fourth category; its list opens beside that row and keeps the
    // keyboard.
    EXPECT_EQ (menu().selectedIndex, 3);
    EXPECT_EQ (menu().expandedIndex, 3);
    ASSERT_TRUE (list().isOnDesktop());
    EXPECT_EQ (windowStyleOf (list()), juce::ComponentPeer::windowIsTemporary);
    // The list sits 5 pixels right of the menu. Its top is the menu top + 36 + 3 × 38 − 7 = +143,
    // which is the fourth row's top less 7. Its height is 14 plus 32 per row: 14 + 32 × 3 = 110.
    EXPECT_EQ (list().getScreenBounds(),
               juce::Rectangle<int> (menu().getScreenX() + 270 + 5, menu().getScreenY() + 36 + 3 * 38 - 7, 270, 14 + 32 * 3));
    // Rows come sorted by name whatever order the files were added in, and the current "Vocal" is
    // the third row.
    EXPECT_EQ (listNames(), juce::StringArray ({ "Drums", "Mine", "Vocal" }));
    EXPECT_EQ (list().selectedIndex, 2);
    // Focus may arrive only after further messages, so the check waits for it.
    EXPECT_TRUE (runUntil ([this] { return list().hasKeyboardFocus (true); }));
    EXPECT_FALSE (menu().hasKeyboardFocus (true));
}

TEST_F (Browser, EveryPressOnTheEditorGoesToTheOverlay)
{
    open();

    // (300, 25) lies inside the field's scaled rectangle, 348.25 − 100 = 248.25 to 443.25 across
    // and 12 to 34.5 down. So even the field itself is under the overlay.
    for (const auto& point : { juce::Point<int> (10, 10), juce::Point<int> (300, 25), juce::Point<int> (400, 500) })
        EXPECT_EQ (editor.getComponentAt (point), selector().overlay.get()) << point.toString();
}

TEST_F (Browser, ClosingPaths)
{
    // Each path is one way of closing an open browser. Every one must leave it closed and able to
    // open again.
    struct Path { const char* what; std::function<void()> close; };

    const Path paths[] = {
        { "press on the dimmed editor", [this] { selector().overlay->mouseDown (mouseAt (*selector().overlay, 400.0f, 300.0f)); } },
        { "escape in the menu",         [this] { menu().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); } },
        { "escape in the list",         [this] { list().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); } },
        { "press on the menu header",   [this] { menu().mouseDown (mouseAt (menu(), 100.0f, 10.0f)); } },
        { "press below the last row",   [this] { menu().mouseDown (mouseAt (menu(), 100.0f, (float) menu().getHeight() - 3.0f)); } },
        { "press in the host's window", [this] { pointer.position = { 5, 900 }; pointer.buttonDown = true; selector().timerCallback(); } },
        { "choice from the list",       [this] { list().mouseDown (mouseAt (list(), 60.0f, 20.0f)); } },
        { "return in the list",         [this] { list().selectedIndex = 0; list().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); ASSERT_TRUE (runPendingMessages()); } },
        { "the selector goes",          [this] { selector().hideMenu(); selector().hideMenu(); } },
    };

    for (const auto& path : paths)
    {
        SCOPED_TRACE (path.what);
        // A fresh pointer, so a button left down by the previous path is not taken as a press by
        // this path's watcher.
        pointer = ScriptedPointer();
        open();
        ASSERT_FALSE (isClosed());

        path.close();
        EXPECT_TRUE (isClosed());
        // Closing also forgets which category was expanded.
        EXPECT_EQ (menu().expandedIndex, -1);
        // Reset again before reopening, for the same reason as above.
        pointer = ScriptedPointer();

        // Open again: everything comes back.
        open();
        EXPECT_FALSE (isClosed());
        EXPECT_TRUE (list().isVisible());
        selector().hideMenu();
    }
}

TEST_F (Browser, WatcherCountsOnlyTheFirstTickOfAPressOutsideTheBrowser)
{
    struct Tick { const char* where; bool down; bool closedAfter; };

    struct Case { const char* what; std::vector<Tick> ticks; };

    const Case cases[] = {
        { "press outside",               { { "outside", true, true } } },
        { "no button outside",           { { "outside", false, false }, { "outside", false, false } } },
        { "press in the menu",           { { "menu", true, false }, { "menu", false, false } } },
        { "press in the list",           { { "list", true, false } } },
        { "press on the field",          { { "field", true, false } } },
        { "menu's top-left corner",      { { "menu corner", true, false } } },
        { "just right of the menu",      { { "menu right edge", true, true } } },
        { "held press dragged outside",  { { "field", true, false }, { "outside", true, false }, { "outside", false, false } } },
        { "then a new press outside",    { { "field", true, false }, { "outside", false, false }, { "outside", true, true } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        pointer = ScriptedPointer();
        open();
        // Forgets any remembered press, so the first tick of each case is judged on its own. The
        // cases show that only the tick where the button goes from up to down closes the browser,
        // and only outside the menu, the list and the field.
        selector().mouseWasDown = false;

        for (const auto& tick : c.ticks)
        {
            SCOPED_TRACE (tick.where);
            const juce::String where (tick.where);
            // Read on every tick, before the pointer moves.
            const auto menuBounds = menu().getScreenBounds();

            // The top-left corner lies inside the menu's rectangle. x = getRight() is one past its
            // last column and so outside. Any other name means (5, 900), outside the editor and
            // both windows.
            pointer.position = where == "menu"            ? centreOf (menu())
                             : where == "list"            ? centreOf (list())
                             : where == "field"           ? centreOf (selector())
                             : where == "menu corner"     ? menuBounds.getTopLeft()
                             : where == "menu right edge" ? juce::Point<int> (menuBounds.getRight(), menuBounds.getBottom() - 2)
                                                          : juce::Point<int> (5, 900);
            pointer.buttonDown = tick.down;

            // One watcher tick per step, with the closed state checked after each.
            selector().timerCallback();
            EXPECT_EQ (isClosed(), tick.closedAfter);
        }

        // Closes whatever case was left open before the next case opens.
        selector().hideMenu();
    }
}

TEST_F (Browser, WatcherStopsOnceTheMenuIsGone)
{
    open();
    // With the menu hidden by other means, the next tick must stop the watcher rather than keep it
    // running.
    menu().setVisible (false);

    selector().timerCallback();
    EXPECT_FALSE (selector().isTimerRunning());
}

TEST_F (Browser, ChoiceLoadsFirstAndClosesAfterwards)
{
    open();
    // The original handler is kept and called from the wrapper below, so the load still happens.
    const auto pick = selector().onPresetSelected;

    selector().onPresetSelected = [this, pick] (int index)
    {
        // Records what is still on screen at the moment the pick arrives. All three present means
        // the load runs before the browser closes.
        log.add ("pick " + juce::String (index)
                 + (selector().overlay != nullptr ? " dimmed" : "")
                 + (list().isVisible() ? " list" : "")
                 + (menu().isVisible() ? " menu" : ""));
        pick (index);
    };

    // "Mine" is the second row of "User".
    list().mouseDown (mouseAt (list(), 60.0f, 7.0f + 32.0f + 10.0f));

    // The pick, then the load, with no "changed" entry. 4 is the index the selector hands on for
    // "Mine".
    EXPECT_EQ (log, juce::StringArray ({ "pick 4 dimmed list menu", "loaded" }));
    EXPECT_EQ (loadedOrigin(), "User/Mine.rcp");
    EXPECT_TRUE (isClosed());
    EXPECT_EQ (selector().displayText, "Mine");
}

TEST_F (Browser, WithoutAnOverlayParentAPressOnTheFieldOpensAfresh)
{
    selector().overlayParent = nullptr;
    open();
    // Without an overlay parent nothing covers the field, so the second press below reaches it.
    EXPECT_EQ (selector().overlay, nullptr);

    // "Tape", the sixth category, with its ten rows.
    menu().selectedIndex = 5;
    menu().showSubMenu (5);
    ASSERT_EQ (list().items.size(), 10u);

    // The second press rebuilds the browser from the current preset instead of keeping the list
    // the test opened: back to "User" and its three rows.
    open();
    EXPECT_TRUE (menu().isVisible());
    EXPECT_EQ (menu().expandedIndex, 3);
    EXPECT_EQ (menu().selectedIndex, 3);
    EXPECT_EQ (list().items.size(), 3u);
}

TEST_F (Browser, NoCurrentPresetOpensNoListAndHighlightsTheFirstRow)
{
    setNameAndFlag ("", false);
    // The wrapper takes up the empty name before opening.
    wrapper->refresh();
    open();

    EXPECT_EQ (menu().expandedIndex, -1);
    EXPECT_FALSE (list().isVisible());
    EXPECT_EQ (menu().selectedIndex, 0);
}

TEST_F (Browser, ClosingTheEditorWhileStepsArePendingRunsNoneOfThem)
{
    // The press's posted steps are deliberately left unrun.
    selector().mouseDown (mouseAt (selector(), 20.0f, 15.0f));
    // "Mastering", the fifth category. Return on its second row queues a choice as well.
    menu().showSubMenu (4);
    list().selectedIndex = 1;
    list().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

    // The wrapper is destroyed before any of those steps run.
    wrapper.reset();
    // The overlay goes with the wrapper, so the editor has no children left.
    EXPECT_EQ (editor.getNumChildComponents(), 0);

    // Running the queued steps now must do nothing: no log entry and no load.
    EXPECT_TRUE (runPendingMessages());
    EXPECT_TRUE (log.isEmpty());
    EXPECT_EQ (loadedOrigin(), "");
}

//==============================================================================
TEST_F (Browser, HeartInTheListAddsTheFavouritesCategoryAndTakesItAway)
{
    open();
    ASSERT_EQ (categoryNames (menu().categories), juce::StringArray ({ "Clean", "Default", "Warm", "User", "Mastering", "Tape" }));
    const auto menuHeight = menu().getHeight();

    // The heart of "Mine", the second row of the open "User" list.
    const auto heart = list().heartBoxOf (1).getCentre();
    // A press on the heart toggles the favourite instead of loading the row.
    list().mouseDown (mouseAt (list(), (float) heart.x, (float) heart.y));

    EXPECT_EQ (manager->favoritesManager->favorites, juce::StringArray ({ "User/Mine.rcp" }));
    // The favourites file holds one path per line, each ended by \r\n.
    EXPECT_EQ (root.getChildFile ("Favorites.txt").loadFileAsString(), "User/Mine.rcp\r\n");
    EXPECT_EQ (log, juce::StringArray ({ "changed" }));
    EXPECT_EQ (categoryNames (menu().categories), juce::StringArray ({ "Favorites", "Clean", "Default", "Warm", "User", "Mastering", "Tape" }));
    EXPECT_EQ (categoryNames (selector().categories), categoryNames (menu().categories));
    // The heart loaded nothing.
    EXPECT_FALSE (loadedOrigin().isNotEmpty());

    // The list shown is the one now at the old place of "User": its neighbour "Warm". The
    // menu keeps its height until it opens again.
    EXPECT_EQ (menu().expandedIndex, 3);
    EXPECT_EQ (listNames(), juce::StringArray ({ "Warm" }));
    EXPECT_EQ (menu().getHeight(), menuHeight);

    // Opened again, the "Favorites" list holds the current preset and opens first.
    setNameAndFlag ("Mine", false);
    wrapper->refresh();
    selector().hideMenu();
    // Hiding and opening again lays the menu out for the new category count.
    open();
    // Seven categories now: 50 + 38 × 7 = 316.
    EXPECT_EQ (menu().getHeight(), 50 + 38 * 7);
    // The current preset is a favourite, so "Favorites", the first category, is the one expanded.
    EXPECT_EQ (menu().expandedIndex, 0);
    EXPECT_EQ (listNames(), juce::StringArray ({ "Mine" }));
    EXPECT_TRUE (list().items[0].isFavourite);

    // Its heart again: the last favourite goes, and so does the category.
    log.clear();
    // Same heart x as before, with the y of the first and only row.
    list().mouseDown (mouseAt (list(), (float) heart.x, (float) list().heartBoxOf (0).getCentreY()));

    EXPECT_TRUE (manager->favoritesManager->favorites.isEmpty());
    EXPECT_EQ (root.getChildFile ("Favorites.txt").loadFileAsString(), "");
    EXPECT_EQ (log, juce::StringArray ({ "changed" }));
    EXPECT_EQ (categoryNames (menu().categories), juce::StringArray ({ "Clean", "Default", "Warm", "User", "Mastering", "Tape" }));
    // With the category gone, expanded place 0 now holds "Clean".
    EXPECT_EQ (listNames(), juce::StringArray ({ "Clean" }));
    EXPECT_FALSE (list().items[0].isFavourite);
}

TEST_F (Browser, HeartsInAnOpenListFollowTheFavourites)
{
    // "Clean" is a favourite before opening, so "Favorites" already exists and no category moves
    // when more hearts are pressed.
    manager->favoritesManager->toggleFavorite (root.getChildFile ("Clean.rcp"));
    wrapper->refresh();
    open();
    // Tape rows in name order: Broadcast, Cassette, Cold, Echo, Flutter, Hot, Lo-Fi..., Reel,
    // Saturated, Worn.
    menu().showSubMenu (categoryIndex ("Tape"));
    // Every heart shares one x, so only the row's y changes per press.
    const auto heartX = (float) list().heartBoxOf (0).getCentreX();

    // With "Favorites" there already, the categories keep their places and the open list is
    // rebuilt in place after every press.
    for (const auto row : { 0, 3, 1, 0 })
        list().mouseDown (mouseAt (list(), heartX, (float) list().heartBoxOf (row).getCentreY()));

    // Rows 0, 3, 1, 0 mean Broadcast on, Echo on, Cassette on, Broadcast off. The favourites keep
    // the order they were added in, with Broadcast gone.
    EXPECT_EQ (manager->favoritesManager->favorites, juce::StringArray ({ "Clean.rcp", "Tape/Echo.rcp", "Tape/Cassette.rcp" }));
    EXPECT_EQ (categoryNames (menu().categories).joinIntoString (","), "Favorites,Clean,Default,Warm,User,Mastering,Tape");
    EXPECT_EQ (menu().expandedIndex, categoryIndex ("Tape"));
    // The "Favorites" category lists names in the same order as the favourites.
    EXPECT_EQ (menu().categories.front().presetNames, juce::StringArray ({ "Clean", "Echo", "Cassette" }));

    std::vector<bool> marks;

    for (const auto& item : list().items)
        marks.push_back (item.isFavourite);

    // Cassette (row 1) and Echo (row 3) are the only rows marked.
    EXPECT_EQ (marks, std::vector<bool> ({ false, true, false, true, false, false, false, false, false, false }));
    // One "changed" per press.
    EXPECT_EQ (log.size(), 4);
}

//==============================================================================
TEST_F (Browser, PicturesOfTheOpenBrowser)
{
    // "Reel" is a favourite and "Cassette" the current preset, so both marks fall in the "Tape"
    // list.
    manager->favoritesManager->toggleFavorite (root.getChildFile ("Tape/Reel.rcp"));
    setNameAndFlag ("Cassette", true);
    wrapper->refresh();
    open();

    // Keyboard on "Hot", the pointer resting on the heart of "Lo-Fi ...".
    ASSERT_EQ (menu().expandedIndex, categoryIndex ("Tape"));
    // In name order, row 5 is "Hot" and row 6 the long "Lo-Fi" name.
    list().selectedIndex = 5;
    list().hoveredHeartIndex = 6;

    // The screen as the user sees it: the dimmed editor with the two windows over it.
    const auto origin = editor.getScreenPosition();
    // A 20-pixel margin around the editor and the list.
    const auto area = editor.getScreenBounds().getUnion (list().getScreenBounds()).expanded (20);
    juce::Image picture (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);

    {
        juce::Graphics g (picture);
        g.fillAll (juce::Colour (0xFF3A3F45));
        // Each snapshot is drawn at its screen position less the area's top-left. The editor comes
        // first and the two windows go over it, as they stack on screen.
        g.drawImageAt (editor.createComponentSnapshot (editor.getLocalBounds()), origin.x - area.getX(), origin.y - area.getY());

        for (auto* window : { static_cast<juce::Component*> (&menu()), static_cast<juce::Component*> (&list()) })
            g.drawImageAt (window->createComponentSnapshot (window->getLocalBounds()),
                           window->getScreenX() - area.getX(), window->getScreenY() - area.getY());
    }

    const auto file = writePicture (picture, "browser-open.png");
    EXPECT_TRUE (file.existsAsFile());

    // A long category list scrolled by half a row: rows are cut at the header and at the bottom.
    std::vector<ModernPresetMenu::CategoryItem> many (menu().categories);

    // The six categories after "Favorites" are appended again, making 13 rows, enough to need
    // scrolling.
    for (auto i = 0; i < 6; ++i)
        many.push_back (menu().categories[(size_t) i + 1]);

    menu().setCategories (many, 1);
    menu().hoveredIndex = 2;
    // 19 is half of the 38-pixel row. The scroll bar gets the same start without a notification,
    // so the two agree.
    menu().scrollOffset = 19;
    menu().scrollBar.setCurrentRangeStart (19.0, juce::dontSendNotification);
    EXPECT_TRUE (writePicture (menu().createComponentSnapshot (menu().getLocalBounds()), "menu-scrolled.png").existsAsFile());

    selector().hideMenu();
    // After closing, the editor's bar region: 230 to 490 across covers the field at 248.25 to
    // 443.25.
    const auto closed = writePicture (editor.createComponentSnapshot (juce::Rectangle<int> (230, 0, 260, 50)), "preset-bar-closed.png");
    EXPECT_TRUE (closed.existsAsFile());
}

//==============================================================================
// Another instance deletes and adds presets while this browser is closed: the next opening shows
// the folder as it is then, and its rows load the files they show.
TEST_F (Browser, EachOpeningShowsTheFolderAsItIsThen)
{
    open();
    ASSERT_EQ (listNames(), juce::StringArray ({ "Drums", "Mine", "Vocal" }));
    selector().hideMenu();

    // Done on disk while the browser is closed, as another instance would do it.
    ASSERT_TRUE (root.getChildFile ("User/Mine.rcp").deleteFile());
    add ({ "User/Bass.rcp", "Keys/Piano.rcp" });

    open();
    // The new folder "Keys" appears as a category, and the deleted "Mine" is gone from "User".
    EXPECT_EQ (categoryNames (menu().categories),
               juce::StringArray ({ "Clean", "Default", "Warm", "User", "Keys", "Mastering", "Tape" }));
    EXPECT_EQ (listNames(), juce::StringArray ({ "Bass", "Drums", "Vocal" }));
    // The current "Vocal" is now the third row, after "Bass" and "Drums".
    EXPECT_EQ (list().selectedIndex, 2);
    ASSERT_EQ (list().items.size(), 3u);
    EXPECT_TRUE (list().items[2].isCurrent);

    // y = 17 lies in the first row, so the row shown as "Bass" loads "User/Bass.rcp".
    list().mouseDown (mouseAt (list(), 60.0f, 7.0f + 10.0f));
    EXPECT_EQ (loadedOrigin(), "User/Bass.rcp");
    EXPECT_TRUE (isClosed());
}

namespace
{
    /** The framework's file dialog box on screen, or nullptr. */
    juce::FileChooserDialogBox* openFileDialog()
    {
        // Searches every window on the desktop for a showing dialog box of that type.
        auto& desktop = juce::Desktop::getInstance();

        for (auto i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)); box != nullptr && box->isShowing())
                return box;

        return nullptr;
    }

    /** Counts its ticks: the message loop is running while it counts. */
    struct TickCounter final : public juce::Timer
    {
        ~TickCounter() override  { stopTimer(); }
        void timerCallback() override  { ++ticks; }
        int ticks = 0;
    };

    /** Stands in for a user who cancels whatever file dialog is open after a while; so a dialog
        that held the message loop ends instead of hanging the test.
    */
    struct LateCancel final : public juce::Timer
    {
        LateCancel()  { startTimer (1500); }
        ~LateCancel() override  { stopTimer(); }

        void timerCallback() override
        {
            // Stopped first so it fires only once.
            stopTimer();

            // Result 0 closes the dialog as a cancel.
            if (auto* box = openFileDialog())
                box->exitModalState (0);
        }
    };
}

// The open dialog of a pick whose file went meanwhile, and the save dialog of a save without a
// file, the framework's own dialog box standing in for the system's: the call returns with the
// dialog open, the message loop goes on while it is, and a cancel changes nothing.
TEST_F (Browser, FileDialogsLeaveTheMessageLoopRunning)
{
    manager->setFileChooser (std::make_unique<NativePresetFileChooser> (false));

    struct Row { const char* title; bool pick; };

    for (const auto& row : { Row { "Choose preset...", true }, Row { "Choose output file location...", false } })
    {
        SCOPED_TRACE (row.title);

        // "Mine", the list's second row, goes while the list is open.
        if (row.pick)
        {
            open();
            ASSERT_EQ (listNames()[1], "Mine");
            // The file is deleted while its row is still shown.
            ASSERT_TRUE (root.getChildFile ("User/Mine.rcp").deleteFile());
        }

        // State and file count before the call, so the checks after the cancel can show neither
        // changed.
        const auto stateBefore = state().toXmlString();
        const auto filesBefore = root.findChildFiles (juce::File::findFilesAndDirectories, true).size();
        // Made before the call. If the call held the message loop until the dialog closed, this
        // cancels it after 1.5 s, and the assertion below reports the wait instead of the test
        // hanging.
        LateCancel lateCancel;

        if (row.pick)
        {
            // The second row, "Mine", whose file is gone: the browser closes and a dialog asks for
            // a file.
            list().mouseDown (mouseAt (list(), 60.0f, 7.0f + 32.0f + 10.0f));
            EXPECT_TRUE (isClosed());
        }
        else
        {
            manager->savePresetInternal ({});
        }

        auto* dialog = openFileDialog();
        ASSERT_NE (dialog, nullptr) << "the call waited until the dialog was closed";
        EXPECT_EQ (dialog->getName(), row.title);

        // A 10 ms timer reaching five ticks shows the message loop runs while the dialog stays
        // open.
        TickCounter counter;
        counter.startTimer (10);
        EXPECT_TRUE (runUntil ([&counter] { return counter.ticks >= 5; }));
        EXPECT_EQ (openFileDialog(), dialog);

        // Cancelled here, well before the 1.5 s of LateCancel.
        dialog->exitModalState (0);
        EXPECT_TRUE (runUntil ([] { return openFileDialog() == nullptr; }));
        // Anything the cancel posted runs before the state is compared.
        ASSERT_TRUE (runPendingMessages());

        EXPECT_EQ (state().toXmlString(), stateBefore);
        EXPECT_EQ (root.findChildFiles (juce::File::findFilesAndDirectories, true).size(), filesBefore);
    }
}

// A dialog still open when its chooser goes (the instance closing, say) closes without an answer.
TEST_F (Browser, FileDialogGoesWithItsChooserWithoutAnswering)
{
    manager->setFileChooser (std::make_unique<NativePresetFileChooser> (false));
    const auto stateBefore = state().toXmlString();

    // A preset file that does not exist, so a dialog opens to choose one.
    manager->loadPreset (root.getChildFile ("Gone.rcp"));
    ASSERT_NE (openFileDialog(), nullptr);

    // Replacing the chooser destroys the one that owns the dialog. The dialog must then close
    // without changing the state.
    manager->setFileChooser (std::make_unique<NoFileDialogs>());
    EXPECT_TRUE (runUntil ([] { return openFileDialog() == nullptr; }));
    ASSERT_TRUE (runPendingMessages());
    EXPECT_EQ (state().toXmlString(), stateBefore);
}
