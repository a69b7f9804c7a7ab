#pragma once

#include "ui/OrvGlobalLNF.h"

namespace OrvDialog
{
// Strips a call-out box of its own background, arrow and border so only its
// content shows. One instance per process, made on first use on the message
// thread and deleted when JUCE shuts down; every call-out that uses it must
// set its look-and-feel back to none before it closes.
class TransparentCalloutLaf : public OrvGlobalLNF,
                              private juce::DeletedAtShutdown
{
public:
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override {}
    int getCallOutBoxBorderSize (const juce::CallOutBox&) override { return 0; }

    // The process-wide instance; message thread only.
    static TransparentCalloutLaf& get();

private:
    TransparentCalloutLaf() = default;
    ~TransparentCalloutLaf() override;

    JUCE_DECLARE_NON_COPYABLE (TransparentCalloutLaf)
};
} // namespace OrvDialog
