#pragma once

class QWidget;

namespace platform {

// Places dialog centred over owner: left = owner's left + (owner's width - dialog's width) / 2,
// top likewise with the heights, each rounded to the nearest integer. No owner: unchanged.
void centreOver(QWidget &dialog, const QWidget *owner);

} // namespace platform
