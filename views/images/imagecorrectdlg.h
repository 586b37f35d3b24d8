// CImageCorrectDlg: the "Image Corrections" bar of the Images mode. It takes the correction steps
// (channel 1 to 6, step +1 or -1) that the keypad, the correction device and its own buttons
// send, and applies them to the colour correction of the selected images: red, green, blue,
// density, contrast and saturation, in that order, each kept within -100 to 100.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "model/imagesrecord.h"

#include <QWidget>
#include <functional>

class QAbstractButton;
class QLabel;

class CImageCorrectDlg : public QWidget, public EventSink {
    Q_OBJECT
public:
    enum { IDD = 162, ChannelCount = 6, Limit = 100 };

    explicit CImageCorrectDlg(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CImageCorrectDlg() override;

    // A channel's value of a correction (channel 1 to 6).
    static std::int32_t& Channel(ColorCorrection& correction, int channel);
    // Steps one channel of each selected image; nothing in a job that cannot be changed.
    void Step(int channel, int step);
    // The channel's - (step -1) or + (step +1) button, and the value it shows.
    QAbstractButton* StepButton(int channel, int step) const;
    QLabel* Value(int channel) const { return m_values[channel - 1]; }

    void OnEvent(EventSource* source, Event* event) override;
    // Where the buttons send their steps (the images view, which keeps them for undo); without
    // one they are fired on the document's event source.
    void SetStepSender(std::function<void(int, int)> sender) { m_sender = std::move(sender); }

private:
    CObjectIDList SelectedImages() const;
    void ShowValues();

    DocumentPtr m_document;
    std::function<void(int, int)> m_sender;
    QAbstractButton* m_buttons[ChannelCount][2] = {};
    QLabel* m_values[ChannelCount] = {};
};
