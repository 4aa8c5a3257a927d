// Placeholder until the entries work lands; replaced by its owner.
#include "week/form1.h"

namespace diary {

void Form1::picture1MouseDown(Qt::MouseButton, QPointF) {}
void Form1::formSurfaceMouseMove() {}

}  // namespace diary
