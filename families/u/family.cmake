# Compile definitions of the family u: the Brakkan platform and Torvesh print modes; the reference build.
# Only layout differences are switched here; values live in the headers
# of this folder.
set(VSD_FAMILY_DEFINES VSD_FAMILY_U=1)
