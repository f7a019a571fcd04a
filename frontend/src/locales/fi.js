export default {
  fi: {},
}
