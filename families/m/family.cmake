# Compile definitions of the family m: the Brakkan platform and Torvesh print modes, with the m record layouts.
# Only layout differences are switched here; values live in the headers
# of this folder.
set(VSD_FAMILY_DEFINES VSD_FAMILY_M=1)
