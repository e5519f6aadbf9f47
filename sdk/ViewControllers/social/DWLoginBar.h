#pragma once
// The bar over the web login screens (Instagram, Tumblr): a title and a
// Cancel item, in the header colours.
#include <functional>
#include <memory>
#include <string>

#include "ui/NavigationBar.h"

// A bar titled `title` whose Cancel item calls `cancel`.
std::shared_ptr<ui::NavigationBar> DWMakeLoginBar(const std::string& title, std::function<void()> cancel);
// Lays the bar across the top, `width` wide (64 high from system 7 on, else
// 44), and colours it with the header colours "background" and "text".
void DWLayoutLoginBar(ui::NavigationBar& bar, double width);
