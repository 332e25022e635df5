#pragma once

/** Work the editor's side does ahead of an editor's opening, such as decoding its pictures, kept
    for as long as some instance holds it. The processor holds one from construction to
    destruction without knowing what it is: the editor makes it (QuorlinAudioProcessorEditor::warmUp),
    and releasing it never waits for work under way.
*/
class EditorWarmUp
{
public:
    virtual ~EditorWarmUp() = default;
};
