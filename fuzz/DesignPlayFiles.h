#pragma once
#include <cstdint>
#include <functional>
#include <string>

class CMainFrame;
class QFileDialog;

// The design play target's files: the sample files that answer the editor's file pickers (pictures of each
// size the uploads take, one-bit masks, sounds, a tracker module, exports of the demo world and of one of its
// maps, and damaged copies), and the checks that the open world still saves and every view still paints.
namespace fuzz
{

// Makes the sample files in their folder under the data folder, once: the exports from the demo world of
// the data folder, which the editor loads for them and closes again.
void MakeSampleFiles(CMainFrame& frame, const std::string& dataFolder);

// Answers an open-file picker with the sample files that its filter takes, the one(s) nChoice picks; false
// when none fits or the picker saves, and the picker is left to be refused.
bool AnswerFilePicker(QFileDialog* pPicker, uint32_t nChoice, const std::function<void(const std::string&)>& note);

// Counts a press of a picture button whose text names a kind of step: Finalize or Unfinalize.
void CountFileButton(const std::string& text);

// The map view, the side panel's previews and the test view, painted now.
void PaintViews(CMainFrame& frame);

// After a step: the open world saved (into memory), then the views painted; the first fault, empty when none.
std::string CheckSaveAndPaint(CMainFrame& frame);

} // namespace fuzz
