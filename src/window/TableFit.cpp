#include "window/TableFit.h"

#include <algorithm>

namespace {
// Factors this close above 1 are 1: a window a few pixels larger than the design keeps the
// table as laid out rather than drawn through a view.
constexpr qreal kLeastGrowth = 1.01;

qreal FactorToHold(QSize room, QSize table) {
    return std::min(qreal(room.width()) / table.width(), qreal(room.height()) / table.height());
}
}  // namespace

TableFit FitTable(QSize room, QSize design, QSize used, TableFitRules rules) {
    const TableFit asLaidOut{1, design, false};
    if (room.isEmpty() || design.isEmpty()) return asLaidOut;
    if (rules.Grows) {
        const qreal growth = FactorToHold(room, design);
        if (growth >= kLeastGrowth) return {growth, design, false};
    }
    if (used.isEmpty()) used = design;
    if (room.width() >= used.width() && room.height() >= used.height()) return asLaidOut;
    const qreal least = std::clamp(rules.LeastFactor, qreal(0.01), qreal(1));
    const qreal shrink = FactorToHold(room, used);
    if (shrink >= least) return {shrink, used, false};
    return {least, used, true};
}
