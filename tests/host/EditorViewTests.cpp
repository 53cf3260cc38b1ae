/*
 * Creates an instance from the built module, asks its edit controller for views by type name, and
 * checks the editor's size, its resize answer and its X11 support, as well as the refusal of
 * another type.
 */
#include "Vst3Module.h"

#include "pluginterfaces/gui/iplugview.h"

#include <gtest/gtest.h>

using namespace host;
using namespace Steinberg;

// The host asks the edit controller for its editor view and sizes its window from it.
TEST (HostedEditorView, IsAFixedSizeEditorOf620By314)
{
    PluginInstance instance (*bassmergeModule().getFactory());

    // The false makes IPtr adopt the reference that createView hands over, so it is released once,
    // when view goes.
    IPtr<IPlugView> view (instance.controller().createView (Vst::ViewType::kEditor), false);
    ASSERT_NE (view, nullptr);

    ViewRect size;
    ASSERT_EQ (view->getSize (&size), kResultOk);
    EXPECT_EQ (size.getWidth(), 620);
    EXPECT_EQ (size.getHeight(), 314);

    EXPECT_EQ (view->canResize(), kResultFalse);
    EXPECT_EQ (view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID), kResultTrue);
}

TEST (HostedEditorView, OnlyTheEditorViewTypeIsOffered)
{
    PluginInstance instance (*bassmergeModule().getFactory());

    IPtr<IPlugView> view (instance.controller().createView ("inspector"), false);
    EXPECT_EQ (view, nullptr);
}
