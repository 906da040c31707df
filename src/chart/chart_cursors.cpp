/*
 * Translates the engine's cursor numbers into Qt cursors and lists the numbers with their
 * identifiers. The switch and the table are separate, so a new number needs an entry in both if it
 * is to have a shape and a name.
 */
#include "chart/chart_cursors.h"

#include <QCursor>
#include <QPixmap>

#include "chart/chart_resources.h"

namespace tarv::chart {
namespace {

// Resources are initialised before the static pixmap loads, because a failed load would be cached
// for the rest of the run. The first call needs a running QGuiApplication, as pixmaps do. Without
// the image, Qt's pointing hand stands in.
QCursor VuzHandCursor() {
  InitChartResources();
  static const QPixmap pixmap(QStringLiteral(":/chart/vuz_hand.png"));
  // The finger tip is the hot spot.
  return pixmap.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(pixmap, 8, 0);
}

}  // namespace

// Some numbers share one Qt shape, such as crDrag and crMultiDrag. crDefault and crArrow have no
// case of their own and get the arrow from the default branch.
QCursor ChartCursor(int cursor) {
  switch (cursor) {
    case crVuzHand: return VuzHandCursor();
    case crNone: return QCursor(Qt::BlankCursor);
    case crCross: return QCursor(Qt::CrossCursor);
    case crIBeam: return QCursor(Qt::IBeamCursor);
    // Qt names diagonals after the slash: BDiag is "/", from north-east to south-west, and FDiag
    // is "\".
    case crSizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS: return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE: return QCursor(Qt::SizeHorCursor);
    case crUpArrow: return QCursor(Qt::UpArrowCursor);
    case crHourGlass:
    case crSQLWait: return QCursor(Qt::WaitCursor);
    case crDrag:
    case crMultiDrag: return QCursor(Qt::DragCopyCursor);
    case crNoDrop:
    case crNo: return QCursor(Qt::ForbiddenCursor);
    case crHSplit: return QCursor(Qt::SplitHCursor);
    case crVSplit: return QCursor(Qt::SplitVCursor);
    case crAppStart: return QCursor(Qt::BusyCursor);
    case crHelp: return QCursor(Qt::WhatsThisCursor);
    case crHandPoint: return QCursor(Qt::PointingHandCursor);
    case crSizeAll: return QCursor(Qt::SizeAllCursor);
    default: return QCursor(Qt::ArrowCursor);
  }
}

// The table has static storage, so the returned span stays valid after the call.
std::span<const ChartCursorIdent> ChartCursorTable() {
  static constexpr ChartCursorIdent table[] = {
      {crDefault, "crDefault"},     {crNone, "crNone"},         {crArrow, "crArrow"},
      {crCross, "crCross"},         {crIBeam, "crIBeam"},       {crSizeNESW, "crSizeNESW"},
      {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"},
      {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
      {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},     {crVSplit, "crVSplit"},
      {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},   {crNo, "crNo"},
      {crAppStart, "crAppStart"},   {crHelp, "crHelp"},         {crHandPoint, "crHandPoint"},
      {crSizeAll, "crSizeAll"}};
  return table;
}

}  // namespace tarv::chart
