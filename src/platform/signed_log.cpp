/*
 * Maps values to a signed logarithmic scale and back; with c = 1, 99 becomes 2 and -99 becomes -2.
 */
#include "platform/signed_log.h"

#include <cmath>

namespace tarv {

double SignedLog(double x, double c) {
  const double sign = x >= 0.0 ? 1.0 : -1.0;
  return sign * std::log10(std::fabs(x) / c + 1.0);
}

double SignedLogInverse(double y, double c) {
  const double sign = y >= 0.0 ? 1.0 : -1.0;
  return sign * (std::pow(10.0, std::fabs(y)) - 1.0) * c;
}

}  // namespace tarv
