// The monster kinds and the power-up block hand their makers to the block factory here.
#pragma once

namespace iq {

class BlockFactory;

// Called once by the factory when it is made. Each kind module adds its own line.
void registerMonsterKinds(BlockFactory& factory);

}  // namespace iq
