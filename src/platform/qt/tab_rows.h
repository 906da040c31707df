#pragma once
// Tab rows that show every tab: a translated row longer than its bar would hide its
// last tabs behind scroll arrows, so the tabs give up some of the padding beside
// their captions instead (down to a floor that keeps the captions apart), and where
// that is not enough their captions take a smaller type.
class QWidget;

namespace tarv {

// The padding beside each tab's caption with which a row of `tabs` tabs, `row`
// pixels long at the style's own padding `own`, fits `room` pixels: the style's own
// when it fits, never less than `floor`.
int TabPaddingForRoom(int row, int tabs, int own, int room, int floor);

// Keeps every tab row under `root` (root too when it is a tab bar or a tab widget)
// within its room, now and whenever its tab widget is resized or given tabs: less
// padding first, then type down to three quarters of its size.
void FitTabRows(QWidget& root);

}  // namespace tarv
