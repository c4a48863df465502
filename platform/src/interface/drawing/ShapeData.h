// The parts of a BShape as the painter draws them.
#ifndef _BPRIVATE_SHAPE_DATA_H
#define _BPRIVATE_SHAPE_DATA_H

#include <Shape.h>

#include "interface/Painter.h"

#include <vector>

namespace BPrivate {

class ShapeAccess {
public:
	static const std::vector<Painter::PathOp>& Ops(const BShape* shape);
};

} // namespace BPrivate

#endif // _BPRIVATE_SHAPE_DATA_H
