// Stands for a header of that folder in the layering test's planted tree.
