#pragma once
// What tests read of WebView beyond what callers use.
// Application code never includes this header.
#include "ui/WebView.h"

namespace ui {

class WebViewTestPeer {
public:
  static const std::vector<std::string>& evaluatedScripts(const WebView& view) { return view.scripts_; }
  static double layoutWidth(const WebView& view) { return view.bounds().width(); }
  // The width the page shown was last laid out for (-1: not yet).
  static double laidOutWidth(const WebView& view) { return view.laidOutWidth_; }
  static bool allowsInlineMediaPlayback(const WebView& view) { return view.allowsInlineMediaPlayback_; }
  // Called on the layout worker before each step of making a page
  // ("sanitise", "read", "lay out"); nullptr removes it.
  static void setLayoutStepHook(WebView::LayoutStepHook hook) { WebView::setLayoutStepHook(std::move(hook)); }
};

}  // namespace ui
