"""Derived by ../dimension_copy_placed_at_its_clone_insertion_point/derive.py."""
