#include "processing/row_values.h"

#include <cmath>

#include "model/geometry.h"
#include "model/current_values.h"

namespace tarv::processing_detail {

void KeepTransferResistance(MeasurementRow& row, double ui, std::span<const double> currents) {
  if (ui == MissingValue) return;
  row[col::UI] = ui;
  const double k = row[col::K];
  row[col::Rho] = IsUsableFactor(k) ? std::fabs(ui * k) : MissingValue;
  const double u = row[col::U];
  if (u == MissingValue) return;
  // The row's own current: a list entry never stands in for one read with it.
  const std::optional<double> amps = RowCurrentAmperes(row, currents);
  if (amps && std::isfinite(*amps) && *amps != 0)
    row[col::U] = std::copysign(ui * (*amps * 1000), u);
}

}  // namespace tarv::processing_detail
