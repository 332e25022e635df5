// Console host: loads the VastrelV3 bundle through JUCE's VST3 hosting, prints what a host sees,
// runs a built-in stereo test signal through it at the default settings and writes the result.
// With --editor-png it then opens the plug-in's editor in a window, as a host does, and writes a
// picture of it (needs a display; under xvfb-run too).
//
// Usage: vastrel_host [bundle.vst3] [output.wav] [--editor-png editor.png]

#include "HostedPlugin.h"
#include "HostDisplay.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <iostream>

namespace
{
    constexpr double sampleRate = 48000.0;
    // Largest block given to processBlock; 4 s at 48 kHz is 192000 samples, exactly 375 full
    // blocks, so with these values every block is full.
    constexpr int blockSize = 512;
    // Also the period of the swell, one cosine cycle over the whole signal, so the signal starts
    // and ends silent.
    constexpr double signalSeconds = 4.0;

    void print (const juce::String& text)   { std::cout << text << std::endl; }

    /** A low tone and a mid tone under a slow swell, slightly different left and right. */
    juce::AudioBuffer<float> makeTestSignal()
    {
        // 4.0 s × 48000 = 192000 samples per channel.
        const auto numSamples = (int) (signalSeconds * sampleRate);
        juce::AudioBuffer<float> signal (2, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = (double) i / sampleRate;
            // Raised cosine: 0 at t = 0, 1 at t = 2 s, back to 0 at t = 4 s.
            const auto swell = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * t / signalSeconds);
            const auto low = std::sin (juce::MathConstants<double>::twoPi * 110.0 * t);
            const auto mid = std::sin (juce::MathConstants<double>::twoPi * 1000.0 * t);
            const auto midRight = std::sin (juce::MathConstants<double>::twoPi * 1000.0 * t + 0.3);

            // The left peak is at most 0.35 + 0.15 = 0.5 and the right at most 0.30 + 0.18 = 0.48,
            // so the input stays about 6 dB below full scale.
            signal.setSample (0, i, (float) (swell * (0.35 * low + 0.15 * mid)));
            signal.setSample (1, i, (float) (swell * (0.30 * low + 0.18 * midRight)));
        }

        return signal;
    }

    juce::String describeLevels (const juce::AudioBuffer<float>& buffer)
    {
        juce::String text;

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            // The largest absolute sample; a silent channel gives 0, which gainToDecibels turns
            // into its floor value rather than minus infinity.
            const auto peak = buffer.getMagnitude (ch, 0, buffer.getNumSamples());
            const auto rms = buffer.getRMSLevel (ch, 0, buffer.getNumSamples());
            // Only channel 0 is labelled L; every later channel is labelled R.
            text << (ch == 0 ? "L" : "R") << " peak " << juce::String (juce::Decibels::gainToDecibels (peak), 2)
                 << " dBFS, RMS " << juce::String (juce::Decibels::gainToDecibels (rms), 2) << " dBFS   ";
        }

        // Drops the spaces left after the last channel's text.
        return text.trimEnd();
    }

    bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer)
    {
        // JUCE file streams write after an existing file's end, so the old file goes first or the
        // new WAV would be appended to it.
        file.deleteFile();
        // Null when the file cannot be opened.
        std::unique_ptr<juce::OutputStream> stream (file.createOutputStream());

        if (stream == nullptr)
            return false;

        juce::WavAudioFormat wav;
        // 24-bit samples, no metadata; the writer takes the raw stream pointer.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate,
                                                                              (unsigned int) buffer.getNumChannels(),
                                                                              24, {}, 0));
        // On failure the unique_ptr still owns the stream and frees it, which is why release waits
        // until the writer exists.
        if (writer == nullptr)
            return false;

        stream.release(); // the writer owns the stream now
        return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }

    void runMessagesFor (int milliseconds)
    {
        // Runs messages in passes of up to 10 ms until the counter reaches the deadline.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    /** Opens the editor on the desktop, lets it paint and writes what the screen shows of it. */
    bool writeEditorPicture (juce::AudioPluginInstance& plugin, const juce::File& pictureFile)
    {
        // Held here so the editor is deleted by reset once its window has been read.
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());

        if (editor == nullptr)
        {
            std::cerr << "The plug-in has no editor" << std::endl;
            return false;
        }

        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        // Gives the window time to appear and paint before the screen is read.
        runMessagesFor (1500);

        const auto* peer = editor->getPeer();
        // The peer's native handle is the editor's X window; its area on screen is what gets
        // captured.
        const auto pixels = HostDisplay::capture (HostDisplay::areaOf ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle()));
        // The editor closes before the error check, so it is gone on every path.
        editor.reset();

        if (! pixels.error.empty())
        {
            std::cerr << "Could not read the editor's window: " << pixels.error << std::endl;
            return false;
        }

        // An RGB picture without alpha: the captured ARGB values are stored opaque.
        juce::Image picture (juce::Image::RGB, pixels.width, pixels.height, false);

        // Captured pixels are row-major, e.g. (2, 1) in a 100-pixel-wide capture is element 102.
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                picture.setPixelAt (x, y, juce::Colour (pixels.argb[(size_t) (y * pixels.width + x)]));

        pictureFile.deleteFile();
        juce::FileOutputStream stream (pictureFile);
        juce::PNGImageFormat png;

        if (! stream.openedOk() || ! png.writeImageToStream (picture, stream))
        {
            std::cerr << "Could not write " << pictureFile.getFullPathName() << std::endl;
            return false;
        }

        print ("Editor:    " + juce::String (pixels.width) + " x " + juce::String (pixels.height) + ", "
               + pictureFile.getFullPathName());
        return true;
    }

    int run (const juce::File& bundle, const juce::File& outputFile, const juce::File& pictureFile)
    {
        // Prepared for 48 kHz and 512-sample blocks; a null instance comes with error text.
        auto loaded = VastrelHost::loadPlugin (bundle, sampleRate, blockSize);

        if (loaded.instance == nullptr)
        {
            std::cerr << "Could not load " << bundle.getFullPathName() << ": " << loaded.error << std::endl;
            return 1;
        }

        auto& plugin = *loaded.instance;
        const auto& description = loaded.description;

        print ("Plug-in:   " + description.name + " " + description.version);
        print ("Vendor:    " + description.manufacturerName);
        print ("Category:  " + description.category);
        print ("Format:    " + description.pluginFormatName + ", " + bundle.getFullPathName());

        const auto layout = plugin.getBusesLayout();
        print ("Input:     " + layout.getMainInputChannelSet().getDescription());
        print ("Output:    " + layout.getMainOutputChannelSet().getDescription());

        const auto& parameters = plugin.getParameters();
        print ("Parameters (" + juce::String (parameters.size()) + "):");

        for (auto* parameter : parameters)
        {
            // The index is padded to two characters; name and default text are limited to 64
            // characters.
            print ("  " + juce::String (parameter->getParameterIndex()).paddedLeft (' ', 2)
                   + "  \"" + parameter->getName (64) + "\"  [" + parameter->getLabel() + "]  default "
                   + parameter->getText (parameter->getDefaultValue(), 64));
        }

        print ("Latency:   " + juce::String (plugin.getLatencySamples()) + " samples");

        // Two inputs and two outputs are set and the plug-in is prepared before the first
        // processBlock.
        plugin.setPlayConfigDetails (2, 2, sampleRate, blockSize);
        plugin.prepareToPlay (sampleRate, blockSize);

        const auto input = makeTestSignal();
        juce::AudioBuffer<float> output;
        // Output starts as a copy of the input and is processed in place, so the input stays for
        // the level comparison.
        output.makeCopyOf (input);

        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        const auto startTime = std::chrono::steady_clock::now();

        for (int start = 0; start < output.getNumSamples(); start += blockSize)
        {
            // A full block except for a final remainder, e.g. 1000 samples would give 512 then
            // 488.
            const auto length = juce::jmin (blockSize, output.getNumSamples() - start);
            // With avoidReallocating set, a shorter last block reuses the 512-sample storage.
            block.setSize (2, length, false, false, true);

            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, output, ch, start, length);

            // The MIDI buffer stays empty for every block.
            plugin.processBlock (block, midi);

            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, start, block, ch, 0, length);
        }

        // Only the processing loop is timed; speed is 4 s divided by this, e.g. 0.1 s gives 40x
        // real time.
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - startTime;
        plugin.releaseResources();

        print ("Processed: " + juce::String (signalSeconds, 1) + " s of stereo audio at 48 kHz in "
               + juce::String (blockSize) + "-sample blocks, " + juce::String (signalSeconds / elapsed.count(), 1)
               + "x real time");
        print ("Input:     " + describeLevels (input));
        print ("Output:    " + describeLevels (output));

        if (! writeWav (outputFile, output))
        {
            std::cerr << "Could not write " << outputFile.getFullPathName() << std::endl;
            return 1;
        }

        print ("Wrote:     " + outputFile.getFullPathName());

        // The WAV is written before the picture is attempted, so a failed picture still leaves the
        // audio file.
        if (pictureFile != juce::File() && ! writeEditorPicture (plugin, pictureFile))
            return 1;

        return 0;
    }
}

int main (int argc, char* argv[])
{
    const auto here = juce::File::getCurrentWorkingDirectory();
    juce::StringArray positional;
    juce::File pictureFile;

    for (int i = 1; i < argc; ++i)
    {
        // A trailing --editor-png with no name after it is kept as a positional argument.
        if (juce::String (argv[i]) == "--editor-png" && i + 1 < argc)
            pictureFile = here.getChildFile (argv[++i]);
        else
            positional.add (argv[i]);
    }

    // Checked before the framework starts, so a missing display ends the run before any plug-in is
    // loaded.
    if (pictureFile != juce::File() && ! HostDisplay::prepareDisplay())
    {
        std::cerr << "--editor-png needs a display (run under xvfb-run -a)" << std::endl;
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // Relative paths resolve against the working directory; with no arguments the built bundle and
    // vastrel-output.wav are used.
    const auto bundle = positional.size() > 0 ? here.getChildFile (positional[0]) : VastrelHost::builtBundle();
    const auto outputFile = here.getChildFile (positional.size() > 1 ? positional[1] : "vastrel-output.wav");

    return run (bundle, outputFile, pictureFile);
}
