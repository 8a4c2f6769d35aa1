// Opcode 26: the steps of a Click&Type placement carried out in order inside the open
// operation; the dispatcher then marks the formatting as pending.
#pragma once

class TDoc;
struct TClickAndTypePlacement;

void ApplyClickAndType(TDoc& doc, const TClickAndTypePlacement& placement);
// Registers (or removes) the body of opcode 26.
void RegisterClickAndTypeBody(bool on);
