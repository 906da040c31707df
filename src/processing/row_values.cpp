#include "processing/row_values.h"

#include <cmath>

#include "model/geometry.h"
#include "model/switch_mode_tables.h"

namespace tarv::processing_detail {

void KeepTransferResistance(MeasurementRow& row, double ui, std::span<const double> currents) {
  if (ui == MissingValue) return;
  row[col::UI] = ui;
  const double k = row[col::K];
  row[col::Rho] = IsUsableFactor(k) ? std::fabs(ui * k) : MissingValue;
  const double u = row[col::U];
  if (u == MissingValue) return;
  const std::optional<double> amps = CurrentAmperes(currents, row[col::Current]);
  if (amps && std::isfinite(*amps) && *amps != 0)
    row[col::U] = std::copysign(ui * (*amps * 1000), u);
}

}  // namespace tarv::processing_detail
