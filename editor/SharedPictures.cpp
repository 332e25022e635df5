/*
 * Decodes the editor's twelve embedded PNG pictures on a few background threads, and keeps one
 * copy of the background artwork stretched to a window size. SharedPictures instances are handed
 * out through a weak pointer, so all holders at a time share one; each instance owns a Work that
 * it adds to the process-wide Workers when made and drops when destroyed. Worker threads pick
 * tasks under one mutex: a wanted stretch first, otherwise the next picture in list order, once
 * the Work's start time has passed. Callers needing a picture move that start time to now and
 * block on the picture's event. Tests can park decodes with a hold.
 */
#include "SharedPictures.h"

#include "PluginEditor.h"

#include <BinaryData.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace
{
    using Clock = std::chrono::steady_clock;

    // Guards sharedPictures, so that two callers of acquire at once cannot each make an instance.
    std::mutex holdersLock;
    // Weak, so the pictures are freed and their work dropped once the last holder lets go; a later
    // acquire then makes and decodes them afresh.
    std::weak_ptr<SharedPictures> sharedPictures;

    // Counts every picture decode begun in the process, across instances; read by
    // getNumDecodesStarted.
    std::atomic<int> decodesStarted { 0 };

    /** Keeps decodes under way for as long as the tests hold it. */
    class DecodingHold
    {
    public:
        // Notifies after the lock is released; on false every thread parked in passThrough wakes,
        // on true later decodes park.
        void set (bool shouldHold)
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                held = shouldHold;
            }

            released.notify_all();
        }

        void passThrough()
        {
            std::unique_lock<std::mutex> lock (mutex);
            // waiting counts the threads parked here, for numWaiting; the predicate keeps a
            // spurious wakeup from letting a decode through while held.
            ++waiting;
            released.wait (lock, [this] { return ! held; });
            --waiting;
        }

        int numWaiting()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return waiting;
        }

    private:
        std::mutex mutex;
        std::condition_variable released;
        bool held = false;
        int waiting = 0;
    };

    DecodingHold decodingHold;

    // Straight to the one format they are in: the framework's list of formats is a static that
    // may be gone while the module unloads and a picture is still decoding.
    juce::Image decode (const void* data, int numBytes)
    {
        // false: the stream reads the embedded bytes in place without copying them.
        juce::MemoryInputStream stream (data, (size_t) numBytes, false);
        return juce::PNGImageFormat().decodeImage (stream);
    }

    juce::Image stretch (const juce::Image& artwork, int width, int height)
    {
        // Cleared first: the resampling leaves the last column partly uncovered, which would
        // otherwise show whatever the memory held before.
        juce::Image stretched (juce::Image::RGB, width, height, true);
        juce::Graphics g (stretched);
        g.drawImage (artwork, 0, 0, width, height, 0, 0, artwork.getWidth(), artwork.getHeight());
        return stretched;
    }
}

//==============================================================================
struct SharedPictures::Picture
{
    Picture (const void* bytes, int numBytes) : data (bytes), size (numBytes) {}

    const void* const data;
    const int size;
    juce::Image image;
    // Manual reset (true), so once signalled it stays signalled and every later wait returns at
    // once; the worker writes image before signalling, so readers look at image only after waiting
    // on this.
    juce::WaitableEvent decoded { true };
};

struct SharedPictures::Work
{
    // Matches by the embedded data's address, not its contents; nullptr for data not among the
    // pictures, which get then loads through the image cache.
    const Picture* find (const void* data) const
    {
        for (const auto& picture : pictures)
            if (picture->data == data)
                return picture.get();

        return nullptr;
    }

    // Never null: the background is one of the listed pictures.
    const Picture& artwork() const  { return *find (BinaryData::background_png); }

    const std::array<std::unique_ptr<Picture>, 12> pictures { {
        // The largest first, so that the last to finish is started first.
        std::make_unique<Picture> (BinaryData::needle_meter_png, BinaryData::needle_meter_pngSize),
        std::make_unique<Picture> (BinaryData::knob_167px_129f_png, BinaryData::knob_167px_129f_pngSize),
        std::make_unique<Picture> (BinaryData::knob_100px_129f_png, BinaryData::knob_100px_129f_pngSize),
        std::make_unique<Picture> (BinaryData::background_png, BinaryData::background_pngSize),
        std::make_unique<Picture> (BinaryData::knob_167px_6f_png, BinaryData::knob_167px_6f_pngSize),
        std::make_unique<Picture> (BinaryData::knob_100px_5f_png, BinaryData::knob_100px_5f_pngSize),
        std::make_unique<Picture> (BinaryData::level_meter_right_png, BinaryData::level_meter_right_pngSize),
        std::make_unique<Picture> (BinaryData::level_meter_left_png, BinaryData::level_meter_left_pngSize),
        std::make_unique<Picture> (BinaryData::power_button_png, BinaryData::power_button_pngSize),
        std::make_unique<Picture> (BinaryData::logo_png, BinaryData::logo_pngSize),
        std::make_unique<Picture> (BinaryData::type_button_png, BinaryData::type_button_pngSize),
        std::make_unique<Picture> (BinaryData::section_button_png, BinaryData::section_button_pngSize) } };

    // The rest belongs to the workers, under their lock.
    Clock::time_point startTime = Clock::now() + std::chrono::milliseconds (startDelayMs);
    // Set when a caller brought the start forward; a first decode begun by the delay alone then
    // announces that no editor is waiting.
    bool startedEarly = false;
    // Index of the next picture to hand to a worker; 0 means none has started, which startNow,
    // nextStartTime and the workers test.
    size_t nextPicture = 0;

    /** The artwork stretched, kept for the editors; the size asked of the workers, and the size
        they are making (zero when none).
    */
    juce::Image stretchedArtwork;
    // Both zero when unset. At most one stretch per Work runs at a time: a wanted size is not
    // taken while artworkSizeUnderWay is set.
    juce::Point<int> wantedArtworkSize, artworkSizeUnderWay;
};

//==============================================================================
/** The module's threads for the pictures. They live until the module is unloaded, which waits
    for the work under way; pictures not yet started are dropped with their holders.
*/
class SharedPictures::Workers
{
public:
    static Workers& instance()
    {
        // Function-local static: made on first use and destroyed at module unload, where its
        // destructor joins the threads.
        static Workers workers;
        return workers;
    }

    ~Workers()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            // Set under the lock so a worker cannot miss it between checking and waiting.
            quitting = true;
        }

        changed.notify_all();

        // join waits for each task under way; each loop exits at its next check of quitting
        // without taking more.
        for (auto& thread : threads)
            thread.join();
    }

    void add (std::shared_ptr<Work> work)
    {
        // Threads are made on the first add and number jlimit (1, 4, CPUs): 8 CPUs give 4 threads,
        // 2 give 2, a reported 0 gives 1.
        const std::lock_guard<std::mutex> lock (mutex);

        // Four take the four large strips at once; the small ones follow in a moment.
        while ((int) threads.size() < juce::jlimit (1, 4, juce::SystemStats::getNumCpus()))
            threads.emplace_back ([this] { run(); });

        // The notify lets idle threads look at the new work, which still waits for its startTime.
        works.push_back (std::move (work));
        changed.notify_all();
    }

    void drop (const Work& work)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // Removing the Work keeps its unstarted pictures from being decoded; a task already
        // running holds its own shared_ptr, so the Work outlives it.
        works.erase (std::remove_if (works.begin(), works.end(), [&work] (const auto& w) { return w.get() == &work; }), works.end());
        changed.notify_all();
    }

    void startNow (Work& work)
    {
        const std::lock_guard<std::mutex> lock (mutex);

        // Only before any picture is taken and while the start is still ahead; otherwise the work
        // is started or due already and nothing changes.
        if (work.nextPicture == 0 && work.startTime > Clock::now())
        {
            work.startTime = Clock::now();
            work.startedEarly = true;
            changed.notify_all();
        }
    }

    /** The stretched artwork of this size if one is kept, after waiting for it if it is being made. */
    juce::Image findStretchedArtwork (const Work& work, juce::Point<int> size)
    {
        std::unique_lock<std::mutex> lock (mutex);
        // Blocks while a worker is stretching this very size, so the caller gets that result
        // rather than making its own; other sizes under way don't hold it.
        changed.wait (lock, [&] { return work.artworkSizeUnderWay != size; });

        // The kept image sits at the origin, so its bottom-right is its size: 1100 x 852 gives
        // (1100, 852).
        if (work.stretchedArtwork.getBounds().getBottomRight() == size)
            return work.stretchedArtwork;

        return {};
    }

    bool keepsStretchedArtwork (const Work& work, juce::Point<int> size)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return work.stretchedArtwork.isValid() && work.stretchedArtwork.getBounds().getBottomRight() == size;
    }

    bool keepsStretchedArtwork (const Work& work)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return work.stretchedArtwork.isValid();
    }

    /** An editor's own copy replaces the kept one and what was asked before it. */
    void keepStretchedArtwork (Work& work, const juce::Image& stretched)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        work.stretchedArtwork = stretched;
        // Cleared so the workers do not go on to stretch an earlier wish after an editor has made
        // the size it needs.
        work.wantedArtworkSize = {};
        changed.notify_all();
    }

    void wantStretchedArtwork (Work& work, juce::Point<int> size)
    {
        const std::lock_guard<std::mutex> lock (mutex);

        // Nothing is asked when that size is kept or being made; a newer wish replaces an older
        // one not yet taken.
        if (work.stretchedArtwork.getBounds().getBottomRight() != size && work.artworkSizeUnderWay != size)
        {
            work.wantedArtworkSize = size;
            changed.notify_all();
        }
    }

    void waitUntilIdle()
    {
        std::unique_lock<std::mutex> lock (mutex);
        // Only tasks that could run now count: a Work whose start time is still ahead does not
        // keep this waiting.
        changed.wait (lock, [this] { return tasksUnderWay == 0 && ! findTask (Clock::now()).has_value(); });
    }

private:
    Workers() = default;

    struct Task
    {
        // Keeps the Work alive through the task even if drop removes it meanwhile.
        std::shared_ptr<Work> work;
        // nullptr for a stretch task; artworkSize is used only then.
        Picture* picture = nullptr;
        juce::Point<int> artworkSize;
    };

    static bool wantsArtworkStretched (const Work& work)
    {
        // wait (0) tests the artwork's decoding without blocking, so a stretch is never handed out
        // before its source is decoded.
        return work.wantedArtworkSize != juce::Point<int>() && work.artworkSizeUnderWay == juce::Point<int>()
            && work.artwork().decoded.wait (0);
    }

    /** What is to be done now, if anything. */
    std::optional<Task> findTask (Clock::time_point now) const
    {
        // Works in the order added; within one, a wanted stretch goes before the next decode.
        for (const auto& work : works)
        {
            if (now < work->startTime)
                continue;

            if (wantsArtworkStretched (*work))
                return Task { work, nullptr, work->wantedArtworkSize };

            if (work->nextPicture < work->pictures.size())
                return Task { work, work->pictures[work->nextPicture].get(), {} };
        }

        return {};
    }

    Clock::time_point nextStartTime() const
    {
        auto next = Clock::time_point::max();

        // Only Works with no picture started count; a started Work's start time is past.
        for (const auto& work : works)
            if (work->nextPicture == 0)
                next = std::min (next, work->startTime);

        return next;
    }

    void run()
    {
        juce::Thread::setCurrentThreadName ("Editor pictures");
        std::unique_lock<std::mutex> lock (mutex);

        while (! quitting)
        {
            const auto now = Clock::now();
            const auto task = findTask (now);

            if (! task.has_value())
            {
                // Sleeps until the earliest pending start time, or until notified when no start
                // lies ahead.
                if (const auto next = nextStartTime(); next > now && next != Clock::time_point::max())
                    changed.wait_until (lock, next);
                else
                    changed.wait (lock);

                continue;
            }

            auto& work = *task->work;
            // True for the first decode of a Work started by its delay rather than by a caller.
            const auto startsAheadOfEditor = task->picture != nullptr && work.nextPicture == 0 && ! work.startedEarly;

            // The task is claimed under the lock, so no other thread takes the same picture or
            // stretch.
            if (task->picture != nullptr)
            {
                ++work.nextPicture;
                ++decodesStarted;
            }
            else
            {
                work.artworkSizeUnderWay = task->artworkSize;
                work.wantedArtworkSize = {};
            }

            ++tasksUnderWay;
            // Unlocked while decoding or stretching, so other threads and callers can go on.
            lock.unlock();

            if (startsAheadOfEditor)
                announceDecoding();

            const auto stretched = perform (*task);

            lock.lock();
            --tasksUnderWay;

            // A stretch's result replaces the kept one and clears the size under way, which
            // releases findStretchedArtwork's wait; the notify also wakes waitUntilIdle and idle
            // threads.
            if (task->picture == nullptr)
            {
                work.stretchedArtwork = stretched;
                work.artworkSizeUnderWay = {};
            }

            changed.notify_all();
        }
    }

    /** Decodes the task's picture, or returns the artwork stretched. */
    static juce::Image perform (const Task& task)
    {
        if (auto* picture = task.picture)
        {
            // Parks here while a test holds decoding; the picture already counts as started.
            decodingHold.passThrough();
            picture->image = decode (picture->data, picture->size);
            picture->decoded.signal();
            return {};
        }

        return stretch (task.work->artwork().image, task.artworkSize.x, task.artworkSize.y);
    }

    /** The pictures decode with no editor waiting: the rest of its first opening is made ready
        on the message thread, while an instance still holds them.
    */
    static void announceDecoding()
    {
        // Skipped when no message manager exists, as there is then no message thread to post to.
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            juce::MessageManager::callAsync ([]
            {
                // Checked again on the message thread: the holders may have gone before the call
                // runs.
                if (areHeld())
                    QuorlinAudioProcessorEditor::prepareFirstOpening();
            });
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::shared_ptr<Work>> works;
    std::vector<std::thread> threads;
    int tasksUnderWay = 0;
    bool quitting = false;
};

//==============================================================================
SharedPictures::SharedPictures()
    : work (std::make_shared<Work>())
{
    Workers::instance().add (work);
}

SharedPictures::~SharedPictures()
{
    Workers::instance().drop (*work);
}

std::shared_ptr<SharedPictures> SharedPictures::acquire()
{
    const std::lock_guard<std::mutex> lock (holdersLock);

    if (auto existing = sharedPictures.lock())
        return existing;

    // Made and stored under holdersLock, so every later acquire shares it until the last holder
    // lets go.
    std::shared_ptr<SharedPictures> made (new SharedPictures());
    sharedPictures = made;
    return made;
}

std::shared_ptr<SharedPictures> SharedPictures::held()
{
    const std::lock_guard<std::mutex> lock (holdersLock);
    // Never makes one; nullptr when no holder exists.
    return sharedPictures.lock();
}

bool SharedPictures::areHeld()
{
    return held() != nullptr;
}

std::shared_ptr<SharedPictures> SharedPictures::startDecoding()
{
    auto pictures = held();

    if (pictures != nullptr)
        Workers::instance().startNow (*pictures->work);

    return pictures;
}

juce::Image SharedPictures::get (const void* data, int numBytes)
{
    // Without a holder, or for data not among the pictures, the image cache decodes it on this
    // thread.
    if (const auto pictures = held())
    {
        if (const auto* picture = pictures->work->find (data))
        {
            Workers::instance().startNow (*pictures->work);
            // Blocks the caller until a worker has decoded it; startNow first keeps the start
            // delay out of the wait.
            picture->decoded.wait();
            return picture->image;
        }
    }

    return juce::ImageCache::getFromMemory (data, numBytes);
}

juce::Image SharedPictures::getStretchedArtwork (int width, int height)
{
    const auto pictures = held();

    // No holder: stretched here from the image cache, and nothing kept.
    if (pictures == nullptr)
        return stretch (juce::ImageCache::getFromMemory (BinaryData::background_png, BinaryData::background_pngSize), width, height);

    auto& workers = Workers::instance();

    if (auto kept = workers.findStretchedArtwork (*pictures->work, { width, height }); kept.isValid())
        return kept;

    // No kept copy of this size: stretched on this thread and kept in place of the old one, so the
    // next editor at this size reuses it.
    const auto stretched = stretch (get (BinaryData::background_png, BinaryData::background_pngSize), width, height);
    workers.keepStretchedArtwork (*pictures->work, stretched);
    return stretched;
}

bool SharedPictures::hasStretchedArtwork (int width, int height)
{
    const auto pictures = held();
    return pictures != nullptr && Workers::instance().keepsStretchedArtwork (*pictures->work, { width, height });
}

bool SharedPictures::hasStretchedArtwork()
{
    const auto pictures = held();
    return pictures != nullptr && Workers::instance().keepsStretchedArtwork (*pictures->work);
}

void SharedPictures::prepareStretchedArtwork (int width, int height)
{
    if (const auto pictures = held())
        Workers::instance().wantStretchedArtwork (*pictures->work, { width, height });
}

int SharedPictures::getNumDecodesStarted()
{
    return decodesStarted.load();
}

void SharedPictures::waitUntilIdle()
{
    Workers::instance().waitUntilIdle();
}

void SharedPictures::holdDecoding (bool shouldHold)
{
    decodingHold.set (shouldHold);
}

int SharedPictures::getNumDecodesHeld()
{
    return decodingHold.numWaiting();
}

size_t SharedPictures::getDecodedSize() const
{
    size_t bytes = 0;

    for (const auto& picture : work->pictures)
    {
        // Pictures still decoding are skipped; wait (0) does not block.
        if (picture->decoded.wait (0) && picture->image.isValid())
        {
            const juce::Image::BitmapData pixels (picture->image, juce::Image::BitmapData::readOnly);
            // lineStride times height counts each row's padding as well as its pixels.
            bytes += (size_t) pixels.lineStride * (size_t) pixels.height;
        }
    }

    return bytes;
}

void SharedPictures::waitUntilDecoded() const
{
    // Started now so the start delay does not lengthen the wait; returns once every picture has
    // been decoded.
    Workers::instance().startNow (*work);

    for (const auto& picture : work->pictures)
        picture->decoded.wait();
}
