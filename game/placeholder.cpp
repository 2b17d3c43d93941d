// Defines one zero-initialised global with external linkage, so its name must stay unique
// program-wide.
int game_placeholder_symbol = 0;
