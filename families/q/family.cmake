# Compile definitions of the family q: the Brakkan platform and Torvesh print modes, q numbering of the print-mode ids.
# Only layout differences are switched here; values live in the headers
# of this folder.
set(VSD_FAMILY_DEFINES VSD_FAMILY_Q=1)
