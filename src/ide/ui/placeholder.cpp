// Holds only a global integer with external linkage, initialised to zero.
int placeholder_ui = 0;
